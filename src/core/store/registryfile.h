#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qm::store {

// One value as the registry export format holds it.
struct RegistryValue
{
    enum class Type
    {
        Text,   // "Name"="text" (REG_SZ); hex(1): bytes are read into text as well
        Number, // "Name"=dword:0000000c (REG_DWORD)
        Other,  // any other hex(n): or hex: data, kept as written and read as empty text
    };

    Type type = Type::Text;
    QString text;      // Text: the stored characters, NULs included
    qint32 number = 0; // Number
    QString rawData;   // Other: the data after '=' exactly as in the file

    static RegistryValue fromText(const QString &text) { return {Type::Text, text, 0, {}}; }
    static RegistryValue fromNumber(qint32 number) { return {Type::Number, {}, number, {}}; }
    bool operator==(const RegistryValue &) const = default;
};

struct RegistryEntry
{
    QString name; // empty for the key's default value ("@")
    RegistryValue value;
    bool operator==(const RegistryEntry &) const = default;
};

// A section: the full key path as written between the brackets, and its values in file order.
struct RegistryKey
{
    QString path; // "HKEY_LOCAL_MACHINE\Software\Vandrel\Lumbra"
    QList<RegistryEntry> entries;

    // Value names compare with letter case ignored, as the registry does.
    const RegistryEntry *findEntry(const QString &name) const;
    void setEntry(const QString &name, const RegistryValue &value);
    bool operator==(const RegistryKey &) const = default;
};

// The keys of one hive file in file order. Key paths compare with letter case ignored.
struct RegistryDocument
{
    QList<RegistryKey> keys;

    const RegistryKey *findKey(const QString &path) const;
    RegistryKey *findKey(const QString &path);
    // True when a section names the key or any key below it.
    bool hasKeyOrDescendant(const QString &path) const;
    // The key's section, added when missing together with a section for every key above it
    // that is not there, not even through a key below it (parents first). The top
    // `keptLevels` levels (the hive's own root) get no section.
    RegistryKey &ensureKey(const QString &path, int keptLevels = 1);
    bool operator==(const RegistryDocument &) const = default;
};

// A line the parser could not understand (1-based line number and why).
struct RegistryProblem
{
    int line = 0;
    QString reason;
};

struct RegistryParseResult
{
    RegistryDocument document; // everything that could be understood
    QList<RegistryProblem> problems;
    bool ok() const { return problems.isEmpty(); }
};

inline constexpr char16_t kRegistryHeader[] = u"Windows Registry Editor Version 5.00";

// Reads the text of a hive file. An empty text is an empty document without problems.
RegistryParseResult parseRegistryText(const QString &text);

// Writes the document back: the header line, a blank line, then each section followed by its
// values and a blank line. Text values escape '\' and '"'; numbers are dword: with 8 hex digits.
QString serializeRegistry(const RegistryDocument &document);

} // namespace qm::store
