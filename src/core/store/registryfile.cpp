#include "registryfile.h"

#include "text/casefolding.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace qm::store {

namespace {

constexpr QChar kKeySeparator = u'\\';

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A quoted string starting at `from` (which holds '"'). Only \\ and \" are escapes; any other
// backslash is kept as it stands. Returns the text and moves `from` past the closing quote.
std::optional<QString> readQuoted(const QString &line, qsizetype &from)
{
    QString text;
    for (qsizetype i = from + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            from = i + 1;
            return text;
        }
        if (c == u'\\' && i + 1 < line.size() &&
            (line.at(i + 1) == u'\\' || line.at(i + 1) == u'"')) {
            text.append(line.at(++i));
            continue;
        }
        text.append(c);
    }
    return std::nullopt;
}

QString quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\""), QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

// "61,00,62,00" -> bytes; nullopt when a byte is not two hex digits.
std::optional<QByteArray> hexBytes(const QString &list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    for (const QString &part : list.split(u',')) {
        const QString byte = part.trimmed();
        bool ok = false;
        const uint value = byte.toUInt(&ok, 16);
        if (!ok || byte.size() != 2)
            return std::nullopt;
        bytes.append(char(value));
    }
    return bytes;
}

QString hexList(const QByteArray &bytes)
{
    QStringList parts;
    for (const char byte : bytes)
        parts.append(QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0')));
    return parts.join(u',');
}

QString textFromUtf16Le(const QByteArray &bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    return text;
}

QByteArray utf16Le(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The data after '=': a quoted text, dword:, or hex data.
std::optional<RegistryValue> readData(const QString &data)
{
    if (data.startsWith(u'"')) {
        qsizetype end = 0;
        const auto text = readQuoted(data, end);
        if (!text || !data.mid(end).trimmed().isEmpty())
            return std::nullopt;
        return RegistryValue::fromText(*text);
    }
    static const QRegularExpression dword(QStringLiteral("^dword:([0-9a-fA-F]{1,8})\\s*$"));
    if (const auto match = dword.match(data); match.hasMatch())
        return RegistryValue::fromNumber(qint32(match.captured(1).toUInt(nullptr, 16)));
    static const QRegularExpression hex(QStringLiteral("^hex(?:\\(([0-9a-fA-F]{1,8})\\))?:(.*)$"));
    const auto match = hex.match(data);
    if (!match.hasMatch())
        return std::nullopt;
    const auto bytes = hexBytes(match.captured(2));
    if (!bytes)
        return std::nullopt;
    const QString type = match.captured(1).toLower();
    if (type == u"1")
        return RegistryValue::fromText(textFromUtf16Le(*bytes));
    if (type == u"4" && bytes->size() == 4) {
        const quint32 n = uchar((*bytes)[0]) | (uchar((*bytes)[1]) << 8) |
                          (uchar((*bytes)[2]) << 16) | (quint32(uchar((*bytes)[3])) << 24);
        return RegistryValue::fromNumber(qint32(n));
    }
    const QString normalised =
        (match.captured(1).isEmpty() ? QStringLiteral("hex:") : u"hex(" + type + u"):") +
        hexList(*bytes);
    return RegistryValue{RegistryValue::Type::Other, {}, 0, normalised};
}

// A value line: "Name"=data or @=data.
std::optional<RegistryEntry> readEntry(const QString &line)
{
    RegistryEntry entry;
    qsizetype at = 0;
    if (line.startsWith(u'@')) {
        at = 1;
    } else if (line.startsWith(u'"')) {
        const auto name = readQuoted(line, at);
        if (!name)
            return std::nullopt;
        entry.name = *name;
    } else {
        // Anything else is not a value line; reading a name out of it would rename the value.
        return std::nullopt;
    }
    while (at < line.size() && line.at(at).isSpace())
        ++at;
    if (at >= line.size() || line.at(at) != u'=')
        return std::nullopt;
    const auto value = readData(line.mid(at + 1).trimmed());
    if (!value)
        return std::nullopt;
    entry.value = *value;
    return entry;
}

// Text that cannot stand between quotes on one line is written as hex(1): UTF-16LE bytes.
// So is text with half of a two-unit character (hex(1) data can hold one): UTF-8 cannot carry
// it, and the file would come back with U+FFFD in its place.
bool needsHexForm(const QString &text)
{
    return text.contains(QChar(0)) || text.contains(u'\n') || text.contains(u'\r') ||
           !text.isValidUtf16();
}

QString dataText(const RegistryValue &value)
{
    switch (value.type) {
    case RegistryValue::Type::Text:
        return needsHexForm(value.text) ? u"hex(1):" + hexList(utf16Le(value.text))
                                        : quoted(value.text);
    case RegistryValue::Type::Number:
        return QStringLiteral("dword:%1").arg(quint32(value.number), 8, 16, QLatin1Char('0'));
    case RegistryValue::Type::Other:
        return value.rawData;
    }
    return {};
}

// The document being read, with its keys and each key's values indexed by name, so a large
// hive is read in time proportional to its size. Gives the same document as ensureKey and
// setEntry would.
class IndexedDocument
{
public:
    // The index of the key's section, added at the end when the path is new.
    qsizetype keyIndex(const QString &path)
    {
        const QString key = qm::text::foldedForComparison(path);
        const auto found = m_keyIndex.constFind(key);
        if (found != m_keyIndex.cend())
            return *found;
        m_document.keys.append({path, {}});
        m_entryIndex.append(QHash<QString, qsizetype>());
        m_keyIndex.insert(key, m_document.keys.size() - 1);
        return m_document.keys.size() - 1;
    }

    void setEntry(qsizetype keyIndex, const RegistryEntry &entry)
    {
        QList<RegistryEntry> &entries = m_document.keys[keyIndex].entries;
        QHash<QString, qsizetype> &index = m_entryIndex[keyIndex];
        const QString key = qm::text::foldedForComparison(entry.name);
        const auto found = index.constFind(key);
        if (found != index.cend()) {
            entries[*found].value = entry.value;
            return;
        }
        entries.append(entry);
        index.insert(key, entries.size() - 1);
    }

    RegistryDocument take() { return std::move(m_document); }

private:
    RegistryDocument m_document;
    QHash<QString, qsizetype> m_keyIndex;
    QList<QHash<QString, qsizetype>> m_entryIndex;
};

} // namespace

const RegistryEntry *RegistryKey::findEntry(const QString &name) const
{
    for (const RegistryEntry &entry : entries) {
        if (sameName(entry.name, name))
            return &entry;
    }
    return nullptr;
}

void RegistryKey::setEntry(const QString &name, const RegistryValue &value)
{
    for (RegistryEntry &entry : entries) {
        if (sameName(entry.name, name)) {
            entry.value = value;
            return;
        }
    }
    entries.append({name, value});
}

const RegistryKey *RegistryDocument::findKey(const QString &path) const
{
    for (const RegistryKey &key : keys) {
        if (sameName(key.path, path))
            return &key;
    }
    return nullptr;
}

RegistryKey *RegistryDocument::findKey(const QString &path)
{
    // Non-const access detaches the list, so a change never reaches a copy sharing it.
    for (RegistryKey &key : keys) {
        if (sameName(key.path, path))
            return &key;
    }
    return nullptr;
}

bool RegistryDocument::hasKeyOrDescendant(const QString &path) const
{
    const QString below = path + kKeySeparator;
    for (const RegistryKey &key : keys) {
        if (sameName(key.path, path) || key.path.startsWith(below, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

RegistryKey &RegistryDocument::ensureKey(const QString &path, int keptLevels)
{
    if (RegistryKey *key = findKey(path))
        return *key;
    const QStringList parts = path.split(kKeySeparator);
    for (qsizetype level = keptLevels + 1; level < parts.size(); ++level) {
        const QString parent = parts.first(level).join(kKeySeparator);
        if (!hasKeyOrDescendant(parent))
            keys.append({parent, {}});
    }
    keys.append({path, {}});
    return keys.last();
}

RegistryParseResult parseRegistryText(const QString &text)
{
    RegistryParseResult result;
    IndexedDocument document;
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xfeff)))
        lines.first().remove(0, 1);
    bool headerSeen = false;
    qsizetype current = -1; // the index of the section being read, -1 outside any
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i) + 1;
        QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (!headerSeen) {
            headerSeen = true;
            if (line == QStringView(kRegistryHeader))
                continue;
            result.problems.append(
                {lineNumber, QStringLiteral("the first line is not the header")});
        }
        // Long hex data goes on over lines that end with a backslash.
        while (line.endsWith(u'\\') && line.contains(QLatin1String("=hex"), Qt::CaseInsensitive) &&
               i + 1 < lines.size()) {
            line.chop(1);
            line += lines.at(++i).trimmed();
        }
        if (line.startsWith(u'[')) {
            const QString path = line.mid(1, line.size() - 2);
            if (!line.endsWith(u']') || path.isEmpty() || path.startsWith(u'-') ||
                path.split(kKeySeparator).contains(QString())) {
                result.problems.append({lineNumber, QStringLiteral("not a key section")});
                current = -1;
                continue;
            }
            // Every level of the path stays as written: a section adds only itself.
            current = document.keyIndex(path);
            continue;
        }
        const auto entry = readEntry(line);
        if (!entry) {
            result.problems.append({lineNumber, QStringLiteral("not a value")});
        } else if (current < 0) {
            result.problems.append({lineNumber, QStringLiteral("a value outside any key")});
        } else {
            document.setEntry(current, *entry);
        }
    }
    result.document = document.take();
    return result;
}

QString serializeRegistry(const RegistryDocument &document)
{
    QString text = QStringView(kRegistryHeader) + u"\n\n";
    for (const RegistryKey &key : document.keys) {
        text += u'[' + key.path + u"]\n";
        for (const RegistryEntry &entry : key.entries)
            text += (entry.name.isEmpty() ? QStringLiteral("@") : quoted(entry.name)) + u'=' +
                    dataText(entry.value) + u'\n';
        text += u'\n';
    }
    return text;
}

} // namespace qm::store
