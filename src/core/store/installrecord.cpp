/*
 * Records the program at start-up through a RegistryStore. It creates an empty marker key under
 * the current user only when that key is missing, and writes three values under the install key in
 * the machine hive.
 */
#include "installrecord.h"

#include "programinfo.h"
#include "registrystore.h"

#include <QFileInfo>

namespace qm::store {

void ensureUserMarkerKey(const RegistryStore &store)
{
    const QString key = QString::fromUtf16(kUserMarkerKey);
    if (!store.keyExists(RegistryHive::CurrentUser, key))
        store.createKey(RegistryHive::CurrentUser, key);
}

void writeInstallValues(const RegistryStore &store, const QString &executableName,
                        const QString &programFolder)
{
    const QString key = QString::fromUtf16(kInstallKey);
    store.writeValue(RegistryHive::LocalMachine, key, QStringLiteral("Version"), versionText());
    store.writeValue(RegistryHive::LocalMachine, key, QStringLiteral("InstallDir"), programFolder);
    store.writeValue(RegistryHive::LocalMachine, key, QStringLiteral("Owner"),
                     ownerValue(executableName));
}

QString ownerValue(const QString &executableName)
{
    // completeBaseName drops only the last extension, so "/opt/q/tool.bin" gives "tool.exe" and
    // "a.b.c" gives "a.b.exe".
    return executableBaseName(executableName) + u".exe";
}

} // namespace qm::store
