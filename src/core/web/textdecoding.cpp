#include "textdecoding.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>

namespace qm::web {

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; the rest equal Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isWindows1252Name(const QByteArray &name)
{
    static const QByteArrayList names = {"windows-1252", "cp1252",     "x-cp1252",   "iso-8859-1",
                                         "iso8859-1",    "latin1",     "us-ascii",   "ascii",
                                         "l1",           "iso_8859-1", "iso-ir-100", "ibm819"};
    // Browsers read every Latin-1 label as Windows-1252; so do we.
    return names.contains(name);
}

// How a body reads as UTF-8: well-formed multi-byte characters and ill-formed sequences.
struct Utf8Census
{
    qsizetype multiByte = 0;
    qsizetype invalid = 0;
};

// Length of the well-formed UTF-8 sequence at data[0..size), or 0 with `prefix` set to how many
// bytes start a sequence that breaks off (at least 1), so each ill-formed run counts once.
qsizetype utf8SequenceLength(const unsigned char *data, qsizetype size, qsizetype &prefix)
{
    const unsigned char lead = data[0];
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    prefix = 1;
    if (length == 0)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if (i >= size)
            return 0;
        const unsigned char byte = data[i];
        const bool fits = i == 1 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
        if (!fits)
            return 0;
        prefix = i + 1;
    }
    return length;
}

char32_t codePointOf(const unsigned char *data, qsizetype length)
{
    static constexpr std::array<unsigned char, 5> leadMask = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = data[0] & leadMask[length];
    for (qsizetype i = 1; i < length; ++i)
        value = (value << 6) | (data[i] & 0x3F);
    return value;
}

// Walks a body as UTF-8, counting what it finds; with `text` it also decodes, one U+FFFD for
// each ill-formed sequence (its longest valid-looking start), as browsers do.
Utf8Census walkUtf8(const QByteArray &body, QString *text)
{
    Utf8Census census;
    const auto *data = reinterpret_cast<const unsigned char *>(body.constData());
    const qsizetype size = body.size();
    // Every byte gives at most one UTF-16 unit (a four-byte sequence gives two), so the text
    // is written in place and cut to length at the end.
    QChar *out = nullptr;
    if (text) {
        text->resize(size);
        out = text->data();
    }
    qsizetype at = 0;
    while (at < size) {
        if (data[at] < 0x80) {
            if (out)
                *out++ = QChar(char16_t(data[at]));
            ++at;
            continue;
        }
        qsizetype prefix = 1;
        const qsizetype length = utf8SequenceLength(data + at, size - at, prefix);
        if (length > 0) {
            ++census.multiByte;
            if (out) {
                const char32_t codePoint = codePointOf(data + at, length);
                if (QChar::requiresSurrogates(codePoint)) {
                    *out++ = QChar(QChar::highSurrogate(codePoint));
                    *out++ = QChar(QChar::lowSurrogate(codePoint));
                } else {
                    *out++ = QChar(char16_t(codePoint));
                }
            }
            at += length;
        } else {
            ++census.invalid;
            if (out)
                *out++ = QChar(QChar::ReplacementCharacter);
            at += prefix;
        }
    }
    if (text)
        text->truncate(out - text->constData());
    return census;
}

QString decodeUtf8Lenient(const QByteArray &body)
{
    QString text;
    walkUtf8(body, &text);
    return text;
}

// A body read as UTF-8 when it is well-formed, or when its well-formed multi-byte characters
// outnumber the ill-formed sequences: a few stray bytes in a UTF-8 page become U+FFFD, while
// a real Windows-1252 page (accented letters that almost never form valid UTF-8) stays one.
QString decodeUtf8OrFallback(const QByteArray &body)
{
    QString text;
    const Utf8Census census = walkUtf8(body, &text);
    if (census.invalid == 0 || census.multiByte > census.invalid)
        return text;
    return decodeWindows1252(body);
}

QString decodeWith(const QByteArray &charset, const QByteArray &body)
{
    if (charset == "utf-8" || charset == "utf8")
        return decodeUtf8OrFallback(body);
    if (isWindows1252Name(charset))
        return decodeWindows1252(body);
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return decodeUtf8OrFallback(body);
    return decoder.decode(body);
}

QByteArray charsetFromBom(const QByteArray &body)
{
    if (body.startsWith("\xEF\xBB\xBF"))
        return "utf-8";
    if (body.startsWith("\xFF\xFE"))
        return "utf-16le";
    if (body.startsWith("\xFE\xFF"))
        return "utf-16be";
    return {};
}

// A meta tag is read in an ASCII-compatible encoding, so a page cannot really be UTF-16 when
// its meta says so; browsers read such a page as UTF-8.
QByteArray metaCharsetAsBrowsersRead(const QByteArray &charset)
{
    if (charset.startsWith("utf-16"))
        return "utf-8";
    return charset;
}

} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(kWindows1252High[byte - 0x80])
                                                : QChar(char16_t(byte));
    }
    return text;
}

QByteArray charsetFromContentType(const QByteArray &contentType)
{
    static const QRegularExpression pattern(
        QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(QString::fromLatin1(contentType));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QByteArray charsetFromMeta(const QByteArray &body)
{
    // A page must declare its charset within its first 1024 bytes to be honoured.
    static const QRegularExpression pattern(
        QStringLiteral("<meta[^>]+charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(QString::fromLatin1(body.left(1024)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QString decodePageBody(const QByteArray &body, const QByteArray &contentType)
{
    // A byte order mark beats the header and the meta, as in browsers: a server that calls a
    // UTF-16 file UTF-8 is wrong more often than the mark is.
    const QByteArray bomCharset = charsetFromBom(body);
    QString text;
    if (bomCharset == "utf-8") {
        text = decodeUtf8Lenient(body);
    } else if (!bomCharset.isEmpty()) {
        text = decodeWith(bomCharset, body);
    } else {
        QByteArray charset = charsetFromContentType(contentType);
        if (charset.isEmpty())
            charset = metaCharsetAsBrowsersRead(charsetFromMeta(body));
        text = charset.isEmpty() ? decodeUtf8OrFallback(body) : decodeWith(charset, body);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace qm::web
