#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace qm::store {

enum class RegistryHive
{
    CurrentUser,  // HKEY_CURRENT_USER
    LocalMachine, // HKEY_LOCAL_MACHINE
};

// The registry: one file per hive in the registry export format. Every call opens, reads
// (and writes) its file and keeps nothing, so two programs sharing a hive see each other's
// writes. Key paths are relative to the hive, separated by '\', letter case ignored.
// No failure is reported: an unreadable key reads as missing, an unwritable file is left as is.
class RegistryStore
{
public:
    // Hive files where the environment puts them: QUILLOMAT_REGISTRY_DIR for both when set,
    // otherwise $XDG_CONFIG_HOME/vandrel (default ~/.config/vandrel) for HKEY_CURRENT_USER and
    // /etc/vandrel for HKEY_LOCAL_MACHINE.
    RegistryStore();
    // Both hive files in one folder.
    explicit RegistryStore(const QString &folder);

    // Numbers in text values are recognised by these rules (default: the user's locale).
    void setNumberLocale(const QLocale &locale) { m_locale = locale; }

    QString hiveFilePath(RegistryHive hive) const;
    static QString hiveName(RegistryHive hive); // "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"

    bool keyExists(RegistryHive hive, const QString &path) const;
    // Creates the key and every missing key above it.
    void createKey(RegistryHive hive, const QString &path) const;
    // QString for a text value (up to its first NUL), qint32 for a number, empty QString for a
    // missing key or value and for any other type.
    QVariant readValue(RegistryHive hive, const QString &path, const QString &name) const;
    // A number, or a text that is wholly a number by the locale's rules, is stored as a 32-bit
    // number (halves rounded to even); any other text is stored trimmed. Parents are created.
    // A key path or value name with a line break is not written, as the hive file cannot hold it.
    void writeValue(RegistryHive hive, const QString &path, const QString &name,
                    const QVariant &value) const;

private:
    QString m_currentUserFolder;
    QString m_localMachineFolder;
    QLocale m_locale;
};

} // namespace qm::store
