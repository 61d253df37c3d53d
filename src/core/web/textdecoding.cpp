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

QString decodeUtf8OrFallback(const QByteArray &body)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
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
    QByteArray charset = charsetFromContentType(contentType);
    if (charset.isEmpty())
        charset = charsetFromBom(body);
    if (charset.isEmpty())
        charset = charsetFromMeta(body);
    QString text = charset.isEmpty() ? decodeUtf8OrFallback(body) : decodeWith(charset, body);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace qm::web
