/*
 * Keeps registry keys and values in one text hive file per hive, reading and, for writes,
 * rewriting the file on every call with nothing cached between calls. Reads go through loadHive,
 * which decodes UTF-8 and parses. Writes go through modifyHive, which holds a lock file, reloads,
 * applies a change to a copy of the document and writes only when something changed or the file
 * did not parse cleanly. Key paths are checked by isValidKeyPath and prefixed with the hive's own
 * name before lookup. writeValue uses numberFor to decide between a 32-bit number and trimmed
 * text.
 */
#include "registrystore.h"

#include "registryfile.h"
#include "text/localenumbers.h"

#include "text/textsearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <optional>

namespace qm::store {

namespace {

// How long modifyHive waits for another process to release the hive's lock before giving up
// without writing: 10000 ms, ten seconds.
constexpr int kLockWaitMs = 10000;

QString userConfigFolder()
{
    // An empty or relative XDG_CONFIG_HOME is ignored, and the folder falls back to .config under
    // the home folder.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base =
        QDir::isAbsolutePath(configured) ? configured : QDir::homePath() + u"/.config";
    return base + u"/vandrel";
}

// The hive file holds one key or value per line, so a name with a line break cannot be stored.
bool fitsOnALine(const QString &name)
{
    return !name.contains(u'\n');
}

bool isValidKeyPath(const QString &path)
{
    // An empty path is the hive root. Any other path must split on '\' into no empty part, so a
    // leading, trailing or doubled backslash is rejected.
    return path.isEmpty() || (fitsOnALine(path) && !path.split(u'\\').contains(QString()));
}

QString fullKeyPath(RegistryHive hive, const QString &path)
{
    const QString root = RegistryStore::hiveName(hive);
    // The hive's own name is the document's top level, so "Software\X" in CurrentUser becomes
    // "HKEY_CURRENT_USER\Software\X".
    return path.isEmpty() ? root : root + u'\\' + path;
}

struct LoadedHive
{
    bool readable = true; // false: the file exists but could not be read
    RegistryParseResult parsed;
};

LoadedHive loadHive(const QString &filePath)
{
    // A missing file gives the default LoadedHive, readable and empty, so a first write creates
    // the file. An open failure is marked unreadable so modifyHive leaves the file alone.
    QFile file(filePath);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {false, {}};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(file.readAll());
    LoadedHive loaded{true, parseRegistryText(text)};
    if (decoder.hasError())
        loaded.parsed.problems.prepend({0, QStringLiteral("the file is not UTF-8 text")});
    return loaded;
}

// "HKEY_CURRENT_USER.reg.unreadable", then ".unreadable.2" and on, whichever is free.
QString freeCopyName(const QString &filePath)
{
    const QString base = filePath + u".unreadable";
    QString name = base;
    // Counts up from 2 until a name is free, so an earlier copy is not overwritten.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + u'.' + QString::number(n);
    return name;
}

// A file that does not read in full is copied aside before it is rewritten.
bool keepCopyOf(const QString &filePath, const RegistryParseResult &parsed)
{
    const QString copy = freeCopyName(filePath);
    if (!QFile::copy(filePath, copy))
        return false;
    // Only reached when problems is non-empty (modifyHive checks ok() first), so constFirst has an
    // element.
    const RegistryProblem &first = parsed.problems.constFirst();
    qWarning("Registry file %s could not be read in full (line %d: %s); it is kept as %s and "
             "rewritten with what could be read.",
             qUtf8Printable(filePath), first.line, qUtf8Printable(first.reason),
             qUtf8Printable(copy));
    return true;
}

// Read, change and write the hive under its lock file. Any failure leaves the file as it was.
template <typename Change> void modifyHive(const QString &filePath, Change change)
{
    // The folder is made first because the lock file and the save file both live in it.
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return;
    // The lock spans the read through the write, so two writers cannot both read the old file and
    // lose one change.
    QLockFile lock(filePath + u".lock");
    if (!lock.tryLock(kLockWaitMs))
        return;
    const LoadedHive loaded = loadHive(filePath);
    // An existing file that cannot be opened is not overwritten with an empty document.
    if (!loaded.readable)
        return;
    // The change works on a copy so the result can be compared with what was read.
    RegistryDocument document = loaded.parsed.document;
    change(document);
    // Nothing is written when the file parsed cleanly and the change left it equal. A file with
    // problems is rewritten even when unchanged, but only after its copy is kept.
    if (loaded.parsed.ok() && document == loaded.parsed.document)
        return;
    if (!loaded.parsed.ok() && !keepCopyOf(filePath, loaded.parsed))
        return;
    // QSaveFile writes a temporary file and renames it on commit, so a failed write leaves the old
    // file in place.
    QSaveFile out(filePath);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(serializeRegistry(document).toUtf8());
    out.commit();
}

// Only these types are taken as numbers directly. Anything else, bool included, is turned into
// text and parsed by the locale.
bool isArithmetic(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The 32-bit number a value is stored as, or nothing when it is stored as text. A number
// outside the 32-bit range is kept as text rather than lost.
std::optional<qint32> numberFor(const QVariant &value, const QLocale &locale)
{
    double number = 0;
    if (isArithmetic(value)) {
        number = value.toDouble();
    } else {
        bool ok = false;
        number = locale.toDouble(value.toString(), &ok);
        if (!ok)
            return std::nullopt;
    }
    // NaN and infinities are kept as text.
    if (!std::isfinite(number))
        return std::nullopt;
    // Halves go to even: 2.5 becomes 2 and 3.5 becomes 4.
    const double rounded = qm::text::roundHalfEven(number, 0);
    // The range is checked on the double before the cast, since converting an out-of-range double
    // to qint32 is undefined. 3e9, for example, stays text.
    if (rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(rounded);
}

} // namespace

RegistryStore::RegistryStore()
{
    // When the shared folder variable is set, it serves both hives. Otherwise the user hive sits
    // under the config folder and the machine hive under a fixed system folder.
    const QString shared = qEnvironmentVariable("QUILLOMAT_REGISTRY_DIR");
    m_currentUserFolder = shared.isEmpty() ? userConfigFolder() : shared;
    m_localMachineFolder = shared.isEmpty() ? QStringLiteral("/etc/vandrel") : shared;
}

RegistryStore::RegistryStore(const QString &folder)
    : m_currentUserFolder(folder), m_localMachineFolder(folder)
{
}

QString RegistryStore::hiveName(RegistryHive hive)
{
    return hive == RegistryHive::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                             : QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString RegistryStore::hiveFilePath(RegistryHive hive) const
{
    const QString &folder =
        hive == RegistryHive::CurrentUser ? m_currentUserFolder : m_localMachineFolder;
    return QDir(folder).filePath(hiveName(hive) + u".reg");
}

bool RegistryStore::keyExists(RegistryHive hive, const QString &path) const
{
    if (!isValidKeyPath(path))
        return false;
    // The hive root counts as existing even when there is no file.
    if (path.isEmpty())
        return true;
    // A key also counts when only a key below it has a section, since a parent may have no section
    // of its own.
    return loadHive(hiveFilePath(hive)).parsed.document.hasKeyOrDescendant(fullKeyPath(hive, path));
}

void RegistryStore::createKey(RegistryHive hive, const QString &path) const
{
    // The root cannot be created, because ensureKey gives the hive's own name no section.
    if (!isValidKeyPath(path) || path.isEmpty())
        return;
    modifyHive(hiveFilePath(hive),
               [&](RegistryDocument &document) { document.ensureKey(fullKeyPath(hive, path)); });
}

QVariant RegistryStore::readValue(RegistryHive hive, const QString &path, const QString &name) const
{
    if (!isValidKeyPath(path))
        return QString();
    const RegistryDocument document = loadHive(hiveFilePath(hive)).parsed.document;
    const RegistryKey *key = document.findKey(fullKeyPath(hive, path));
    const RegistryEntry *entry = key ? key->findEntry(name) : nullptr;
    if (!entry)
        return QString();
    switch (entry->value.type) {
    case RegistryValue::Type::Text: {
        // Text stops at the first NUL, so a stored "ab", NUL, "cd" reads as "ab".
        const qsizetype nul = entry->value.text.indexOf(QChar(0));
        return nul < 0 ? entry->value.text : entry->value.text.left(nul);
    }
    case RegistryValue::Type::Number:
        return QVariant::fromValue(entry->value.number);
    case RegistryValue::Type::Other:
        // Other values are kept only as raw data and read as empty text.
        break;
    }
    return QString();
}

void RegistryStore::writeValue(RegistryHive hive, const QString &path, const QString &name,
                               const QVariant &value) const
{
    if (!isValidKeyPath(path) || !fitsOnALine(name))
        return;
    // With an English locale, "12.5" becomes the number 12 (half to even) and "abc" stays text.
    const std::optional<qint32> number = numberFor(value, m_locale);
    const RegistryValue stored =
        number ? RegistryValue::fromNumber(*number)
               : RegistryValue::fromText(text::trimBlanks(value.toString()).toString());
    // The key, its missing parents and the value are all written in one locked rewrite.
    modifyHive(hiveFilePath(hive), [&](RegistryDocument &document) {
        document.ensureKey(fullKeyPath(hive, path)).setEntry(name, stored);
    });
}

} // namespace qm::store
