/*
 * Turns a SERP run's progress report into status line text and decides which of the two windows'
 * status lines shows each phase. The analysis window's caption switches to a results count once a
 * positive total is known.
 */
#include "gui/serp/serpstatustext.h"

#include "serp/serpmessages.h"

namespace qm::gui {

using serp::SerpPhase;

// kept: users know these texts as they stand, spelling included
QString serpStatusText(const serp::SerpProgress &progress)
{
    switch (progress.phase) {
    case SerpPhase::Initializing:
        return QStringLiteral("Initializing...");
    case SerpPhase::Pacing:
        // The wait is shown with one decimal, so waitMs 2500 gives "2.5". The pace uses up to four
        // significant digits, so paceMs 12000 gives "12".
        return QStringLiteral("Next results page in %1 s (one every %2 s)")
            .arg(QString::number(double(progress.waitMs) / 1000, 'f', 1),
                 QString::number(double(progress.paceMs) / 1000, 'g', 4));
    case SerpPhase::ResultsPageRead:
        return QString::number(progress.number) + QStringLiteral(" of ") +
               QString::number(progress.count);
    case SerpPhase::Dumping:
        return QStringLiteral("Dumping data...");
    case SerpPhase::SearchingUrls:
        return QStringLiteral("Searching in URLs...");
    case SerpPhase::Validating:
        return QStringLiteral("Erasing repeats - Validating...");
    case SerpPhase::PageStarted:
        // The page address, a space, then "n of m".
        return progress.address + u' ' + QString::number(progress.number) + QStringLiteral(" of ") +
               QString::number(progress.count);
    case SerpPhase::CancelAsked:
    case SerpPhase::Cancelled:
        return QStringLiteral("Canceling...");
    case SerpPhase::StoppedByCheck:
        return QStringLiteral("Stopped: the search engine's check needs an answer");
    case SerpPhase::RangeLeft:
        // A single space rather than empty text, which blanks the line.
        return QStringLiteral(" ");
    case SerpPhase::Ready:
        return QStringLiteral("Ready");
    }
    // Reached only for a phase value outside the listed cases.
    return {};
}

bool showsInAnalysisWindow(SerpPhase phase)
{
    switch (phase) {
    case SerpPhase::Initializing:
    case SerpPhase::Pacing:
    case SerpPhase::CancelAsked:
    case SerpPhase::StoppedByCheck:
    case SerpPhase::RangeLeft:
    case SerpPhase::Ready:
        return true;
    default:
        return false;
    }
}

bool showsInResultSetWindow(SerpPhase phase)
{
    // Every phase except Pacing and CancelAsked shows here, so phases such as Initializing and
    // Ready appear in both windows.
    return phase != SerpPhase::Pacing && phase != SerpPhase::CancelAsked;
}

QString analysisCaption(qint64 resultsTotal)
{
    // A zero or negative total keeps the window's own caption.
    return resultsTotal > 0 ? serp::resultsFoundCaption(resultsTotal) : serp::kAnalysisCaption;
}

} // namespace qm::gui
