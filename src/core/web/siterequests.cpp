/*
 * Checks and assembles the extra request parts a user gives for a site. parseHeader and
 * parseCookie split "Name: value" and "name=value" text and put in `why` what makes it unusable,
 * with an empty `why` meaning it is accepted. wireHeaders turns a SiteRequests' headers, cookies
 * and Basic credentials into name and value bytes for the request. isSecretHeader picks out names
 * whose values carry credentials.
 */
#include "siterequests.h"

#include <algorithm>

namespace qm::web {

namespace {

// RFC 9110 token characters.
bool isTokenChar(QChar c)
{
    static const QString kSpecials = QStringLiteral("!#$%&'*+-.^_`|~");
    // The check against 0x80 keeps letters and digits to ASCII, since isLetterOrNumber accepts
    // other scripts.
    return c.unicode() < 0x80 && (c.isLetterOrNumber() || kSpecials.contains(c));
}

bool isToken(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), isTokenChar);
}

bool hasControl(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        // A tab is kept, as it may appear inside a header value; every other control and DEL is
        // rejected.
        return (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F;
    });
}

// Headers the fetcher sets itself or that would change how the reply is read.
bool isReservedHeader(const QString &name)
{
    static const QStringList kReserved{QStringLiteral("host"), QStringLiteral("content-length"),
                                       QStringLiteral("transfer-encoding"),
                                       QStringLiteral("connection"),
                                       QStringLiteral("accept-encoding")};
    return kReserved.contains(name.toLower());
}

} // namespace

QList<std::pair<QByteArray, QByteArray>> SiteRequests::wireHeaders() const
{
    QList<std::pair<QByteArray, QByteArray>> lines;
    for (const Header &header : headers)
        lines.append({header.name.toLatin1(), header.value.toUtf8()});
    if (!cookies.isEmpty()) {
        QStringList pairs;
        for (const Cookie &cookie : cookies)
            pairs.append(cookie.name + u'=' + cookie.value);
        // All cookies go on one line: "a=1; b=2".
        lines.append({QByteArrayLiteral("Cookie"), pairs.join(QStringLiteral("; ")).toUtf8()});
    }
    if (!authUser.isEmpty()) {
        // Basic credentials encode "user:password" in base64: "u:p" gives "dTpw". Only an empty
        // user name leaves the header out; an empty password still sends it.
        const QByteArray credentials = (authUser + u':' + authPassword).toUtf8().toBase64();
        lines.append({QByteArrayLiteral("Authorization"), "Basic " + credentials});
    }
    return lines;
}

SiteRequests::Header parseHeader(const QString &text, QString *why)
{
    why->clear();
    const qsizetype colon = text.indexOf(u':');
    // Without a colon, left(-1) and mid(0) both give the whole text; the colon test below reports
    // that case.
    const QString name = text.left(colon).trimmed();
    const QString value = text.mid(colon + 1).trimmed();
    if (colon < 0 || !isToken(name))
        *why = QStringLiteral(
            "takes \"Name: value\" with a name of letters, digits and !#$%&'*+-.^_`|~");
    else if (hasControl(value))
        *why = QStringLiteral("takes a value without control characters");
    else if (isReservedHeader(name))
        *why = QStringLiteral("cannot set %1: the program sets it").arg(name);
    // The pair comes back even when it is rejected, so callers must check `why` before using it.
    return {name, value};
}

SiteRequests::Cookie parseCookie(const QString &text, QString *why)
{
    why->clear();
    const qsizetype equals = text.indexOf(u'=');
    const QString name = text.left(equals).trimmed();
    const QString value = text.mid(equals + 1).trimmed();
    const bool valueUsable = std::none_of(value.cbegin(), value.cend(), [](QChar c) {
        return c.unicode() <= 0x20 || c.unicode() >= 0x7F || c == u';' || c == u',' || c == u'"' ||
               c == u'\\';
    });
    // Without "=", as with headers, both sides hold the whole text until this test rejects it.
    if (equals < 0 || !isToken(name))
        *why = QStringLiteral(
            "takes \"name=value\" with a name of letters, digits and !#$%&'*+-.^_`|~");
    else if (!valueUsable)
        *why = QStringLiteral("takes a value without spaces, quotes, commas, semicolons or "
                              "backslashes");
    return {name, value};
}

bool isSecretHeader(const QString &name)
{
    static const QStringList kSecret{QStringLiteral("authorization"),
                                     QStringLiteral("proxy-authorization"),
                                     QStringLiteral("cookie")};
    return kSecret.contains(name.toLower());
}

} // namespace qm::web
