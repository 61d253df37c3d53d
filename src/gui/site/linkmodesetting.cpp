/*
 * Reads and writes one integer flag in the registry store's current-user hive. Any nonzero integer
 * reads as true; a missing value or one of any other type reads as false.
 */
#include "gui/site/linkmodesetting.h"

#include "store/registrystore.h"

namespace qm::gui {

namespace {

const QString kKey = QStringLiteral("Software\\Vandrel\\Quillomat\\Site Analysis");
const QString kValue = QStringLiteral("StandardLinks");

} // namespace

bool readStandardLinkSetting(const store::RegistryStore &registry)
{
    const QVariant value = registry.readValue(store::RegistryHive::CurrentUser, kKey, kValue);
    return value.typeId() == QMetaType::Int && value.toInt() != 0;
}

void writeStandardLinkSetting(const store::RegistryStore &registry, bool standard)
{
    registry.writeValue(store::RegistryHive::CurrentUser, kKey, kValue, standard ? 1 : 0);
}

} // namespace qm::gui
