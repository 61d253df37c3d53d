#pragma once

#include <QString>

namespace qm::serp {

// What the browser saw of a loaded results page besides its elements: enough to tell an
// engine's own check (consent, CAPTCHA, "unusual traffic", a 429 answer) from its results.
struct LoadedPageSigns
{
    QString address;    // the address the page ended on
    int httpStatus = 0; // 0 when the source does not know it
    QString title;
    QString text; // the visible text of the page
};

enum class CheckPageKind
{
    None,
    Consent,
    Captcha,
    UnusualTraffic,
    TooManyRequests,
};

// Whether the page is an engine's check rather than results. Such a page is answered by the
// user in a real browser; the run never tries to get past it.
CheckPageKind recogniseCheckPage(const LoadedPageSigns &signs);

// The message that stops the run: what was met, and that the user opens the page in the main
// window's browser, answers it there and runs again.
QString checkPageMessage(CheckPageKind kind, const QString &address);

} // namespace qm::serp
