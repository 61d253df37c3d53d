/*
 * Keeps the polite-fetching settings as three values under the install key of the current user's
 * registry store. Loading starts from the defaults, and a stored value replaces a default only if
 * it passes its check.
 */
#include "gui/common/rememberedpoliteness.h"

#include "store/installrecord.h"
#include "store/programinfo.h"
#include "store/registrystore.h"

#include <QMetaType>

namespace qm::gui {

namespace {

using store::RegistryHive;

const QString kRespectRobots = QStringLiteral("RespectRobots");
const QString kUserAgent = QStringLiteral("UserAgent");
const QString kRequestsPerSecond = QStringLiteral("RequestsPerSecond");

QString programKey()
{
    // The install key is held as UTF-16 and converted on each call.
    return QString::fromUtf16(store::kInstallKey);
}

} // namespace

web::PolitenessSettings defaultPoliteness()
{
    web::PolitenessSettings settings;
    settings.userAgent = store::defaultUserAgent();
    return settings;
}

web::PolitenessSettings loadPoliteness(const store::RegistryStore &registry)
{
    web::PolitenessSettings settings = defaultPoliteness();
    const auto read = [&](const QString &name) {
        return registry.readValue(RegistryHive::CurrentUser, programKey(), name);
    };
    const QVariant respect = read(kRespectRobots);
    // Only an integer counts, and any non-zero integer means true. A value of any other type keeps
    // the default.
    if (respect.typeId() == QMetaType::Int)
        settings.respectRobots = respect.toInt() != 0;
    // A number-like agent was stored as a number; it reads back as its text.
    const QString agent = read(kUserAgent).toString();
    // Only an agent that the web layer accepts replaces the default.
    if (web::isUsableUserAgent(agent))
        settings.userAgent = agent;
    const QVariant rate = read(kRequestsPerSecond);
    // Rates that are not stored as integers, or that fall outside 0..kMaxRequestsPerSecond, keep
    // the default.
    if (rate.typeId() == QMetaType::Int && rate.toInt() >= 0 &&
        rate.toInt() <= web::PolitenessSettings::kMaxRequestsPerSecond)
        settings.requestsPerSecond = rate.toInt();
    return settings;
}

void savePoliteness(const store::RegistryStore &registry, const web::PolitenessSettings &settings)
{
    const QString key = programKey();
    // An agent equal to the current default is written as an empty text rather than its wording.
    const QString agent =
        settings.userAgent == store::defaultUserAgent() ? QString() : settings.userAgent;
    // All three values are written on every save, so the stored set always matches the settings
    // passed in.
    registry.writeValue(RegistryHive::CurrentUser, key, kRespectRobots,
                        settings.respectRobots ? 1 : 0);
    registry.writeValue(RegistryHive::CurrentUser, key, kUserAgent, agent);
    registry.writeValue(RegistryHive::CurrentUser, key, kRequestsPerSecond,
                        settings.requestsPerSecond);
}

} // namespace qm::gui
