/*
 * Turns a fetch result into the words and kind a site problem carries. isProblem decides whether a
 * fetch counts as a problem. statusText joins a status with its phrase from a fixed table.
 * problemReason and problemKind split on whether an answer came: an answer is treated as an HTTP
 * error status, while a failed fetch keeps its own error number and text.
 */
#include "siteproblem.h"

#include "web/fetchresult.h"

#include <QHash>

namespace qm::site {

namespace {

QString phraseOf(int status)
{
    // The table is built once, on the first call. A status not in it, such as 418 or 200, gives an
    // empty phrase.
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
    // A failed fetch counts whatever its status. An answer counts only from 400 up, so a 399 or a
    // 301 that arrived does not.
    return !result.ok() || result.httpStatus >= 400;
}

QString statusText(int status)
{
    const QString phrase = phraseOf(status);
    // For example, 404 gives "404 Not Found", while 418, which has no phrase, gives just "418".
    return phrase.isEmpty() ? QString::number(status) : QString::number(status) + u' ' + phrase;
}

QString problemReason(const qm::web::FetchResult &result)
{
    // An answer that came can only be a problem by its status, so the reason is built as an HTTP
    // error status from the status text.
    if (result.ok())
        return qm::web::fetchErrorText(qm::web::kHttpErrorStatus, statusText(result.httpStatus))
            .reason;
    return qm::web::failureReason(result.errorNumber, result.errorText);
}

qm::web::FetchError problemKind(const qm::web::FetchResult &result)
{
    return result.ok() ? qm::web::kHttpErrorStatus : result.errorNumber;
}

} // namespace qm::site
