#pragma once

#include <QString>

namespace qm::store {

class RegistryStore;

// The keys and values the program records about itself at every start.
inline constexpr char16_t kUserMarkerKey[] = u"Software\\Harvena";         // HKEY_CURRENT_USER
inline constexpr char16_t kInstallKey[] = u"Software\\Vandrel\\Quillomat"; // HKEY_LOCAL_MACHINE

// First start-up step: the empty marker key under HKEY_CURRENT_USER, created when missing.
void ensureUserMarkerKey(const RegistryStore &store);

// Later start-up step: "Version", "InstallDir" and "Owner", in that order. `programFolder`
// ends with "/"; Owner is the executable's file name without its extension plus ".exe".
void writeInstallValues(const RegistryStore &store, const QString &executableName,
                        const QString &programFolder);

// What "Owner" holds for an executable name or path: "harvena" -> "harvena.exe".
QString ownerValue(const QString &executableName);

} // namespace qm::store
