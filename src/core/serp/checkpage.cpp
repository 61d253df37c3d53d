/*
 * Tells an engine's check page from a page of results, and words the message that stops the run.
 * It matches phrases in the title and visible text, and it also looks at the final address and the
 * HTTP status. The tests in recogniseCheckPage run in a fixed order, so the first kind that
 * matches is the one returned.
 */
#include "checkpage.h"

#include <QUrl>

namespace qm::serp {

namespace {

// Case-insensitive substring search; the first needle found ends the loop.
bool containsAny(const QString &text, std::initializer_list<QStringView> needles)
{
    for (const QStringView needle : needles) {
        if (text.contains(needle, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool looksLikeConsent(const LoadedPageSigns &signs, const QString &words)
{
    // A consent host or path is enough on its own, even when the page's text is in a language the
    // phrase list lacks.
    const QUrl url(signs.address);
    if (url.host().startsWith(u"consent.", Qt::CaseInsensitive) ||
        url.path().startsWith(u"/consent", Qt::CaseInsensitive))
        return true;
    return containsAny(words, {u"before you continue", u"bevor sie fortfahren",
                               u"antes de continuar", u"avant d'accéder"});
}

} // namespace

CheckPageKind recogniseCheckPage(const LoadedPageSigns &signs)
{
    // Joining title and text lets one search cover both. The newline keeps a phrase from matching
    // across the end of the title and the start of the text.
    const QString words = signs.title + u'\n' + signs.text;
    // Unusual traffic is tried first, so a page that also mentions a CAPTCHA is reported as
    // unusual traffic. The 429 status counts only when no phrase matched, and consent is tried
    // last.
    if (containsAny(words, {u"unusual traffic", u"tráfico inusual", u"automated queries"}))
        return CheckPageKind::UnusualTraffic;
    if (containsAny(words, {u"captcha", u"not a robot", u"no soy un robot"}) ||
        QUrl(signs.address).path().startsWith(u"/sorry", Qt::CaseInsensitive))
        return CheckPageKind::Captcha;
    if (signs.httpStatus == 429)
        return CheckPageKind::TooManyRequests;
    if (looksLikeConsent(signs, words))
        return CheckPageKind::Consent;
    return CheckPageKind::None;
}

QString checkPageMessage(CheckPageKind kind, const QString &address)
{
    QString what;
    switch (kind) {
    case CheckPageKind::Consent:
        what = QStringLiteral("The search engine showed a consent page instead of results.");
        break;
    case CheckPageKind::Captcha:
        what = QStringLiteral("The search engine asked to prove a person is searching (CAPTCHA).");
        break;
    case CheckPageKind::UnusualTraffic:
        what = QStringLiteral("The search engine reported unusual traffic and showed no results.");
        break;
    case CheckPageKind::TooManyRequests:
        what = QStringLiteral("The search engine answered \"Too Many Requests\" (HTTP 429).");
        break;
    case CheckPageKind::None:
        return {};
    }
    // The kind's sentence comes first, then the instruction, then the address on its own line, all
    // with CRLF breaks. For None the function returns an empty string above instead.
    return what +
           QStringLiteral("\r\nThe analysis has stopped. Open this page in the main "
                          "window's browser, answer it there, then run again:\r\n") +
           address;
}

} // namespace qm::serp
