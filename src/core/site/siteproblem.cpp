#include "siteproblem.h"

#include "web/fetchresult.h"

#include <QHash>

namespace qm::site {

namespace {

QString phraseOf(int status)
{
    static const QHash<int, QString> phrases{
        {400, QStringLiteral("Bad Request")},
        {401, QStringLiteral("Unauthorized")},
        {402, QStringLiteral("Payment Required")},
        {403, QStringLiteral("Forbidden")},
        {404, QStringLiteral("Not Found")},
        {405, QStringLiteral("Method Not Allowed")},
        {406, QStringLiteral("Not Acceptable")},
        {408, QStringLiteral("Request Timeout")},
        {409, QStringLiteral("Conflict")},
        {410, QStringLiteral("Gone")},
        {411, QStringLiteral("Length Required")},
        {413, QStringLiteral("Content Too Large")},
        {414, QStringLiteral("URI Too Long")},
        {415, QStringLiteral("Unsupported Media Type")},
        {429, QStringLiteral("Too Many Requests")},
        {451, QStringLiteral("Unavailable For Legal Reasons")},
        {500, QStringLiteral("Internal Server Error")},
        {501, QStringLiteral("Not Implemented")},
        {502, QStringLiteral("Bad Gateway")},
        {503, QStringLiteral("Service Unavailable")},
        {504, QStringLiteral("Gateway Timeout")},
        {505, QStringLiteral("HTTP Version Not Supported")},
    };
    return phrases.value(status);
}

} // namespace

bool isProblem(const qm::web::FetchResult &result)
{
    return !result.ok() || result.httpStatus >= 400;
}

QString statusText(int status)
{
    const QString phrase = phraseOf(status);
    return phrase.isEmpty() ? QString::number(status) : QString::number(status) + u' ' + phrase;
}

QString problemReason(const qm::web::FetchResult &result)
{
    using namespace qm::web;
    switch (result.errorNumber) {
    case kNoError:
        return statusText(result.httpStatus);
    case kTimedOut:
    case kTimedOutAlternate:
        return QStringLiteral("timed out");
    case kTooManyRedirects:
        return QStringLiteral("too many redirects");
    case kHostNotFound:
        return QStringLiteral("host not found");
    case kBodyTooLarge:
        return QStringLiteral("page too large");
    case kUnsupportedScheme:
        return QStringLiteral("not an http or https address");
    case kInvalidAddress:
        return QStringLiteral("not a web address");
    case kConnectionFailed:
        if (result.errorText.contains(QLatin1String("refused"), Qt::CaseInsensitive))
            return QStringLiteral("connection refused");
        return QStringLiteral("connection closed");
    default:
        return result.errorText.isEmpty() ? QStringLiteral("failed") : result.errorText;
    }
}

} // namespace qm::site
