#pragma once

#include <QMetaType>
#include <QString>

#include <utility>

namespace qm::serp {

// Where a SERP Run is, as data: the windows make their status lines of it.
enum class SerpPhase
{
    Initializing,    // a range starts
    Pacing,          // waiting before the next results page: waitMs of paceMs left
    ResultsPageRead, // results page `number` of the range's last page `count` read
    Dumping,         // the search's statistics are being written
    SearchingUrls,   // the result addresses are being counted
    Validating,      // repeated and refused addresses are being left out
    PageStarted,     // result page `number` (from 1) of `count`, at `address`, is fetched
    CancelAsked,     // Cancel was pressed
    Cancelled,       // the page analysis ended at a cancel
    StoppedByCheck,  // an engine's check page stopped the Run
    RangeLeft,       // a range ended before its pages were analysed
    Ready,           // the Run ended
};

struct SerpProgress
{
    SerpProgress() = default;
    // Not explicit: a phase alone is a progress.
    SerpProgress(SerpPhase phase, qint64 number = 0, qint64 count = 0, QString address = {})
        : phase(phase), number(number), count(count), address(std::move(address))
    {
    }

    SerpPhase phase = SerpPhase::Initializing;
    qint64 number = 0; // ResultsPageRead, PageStarted
    qint64 count = 0;  // ResultsPageRead, PageStarted
    qint64 waitMs = 0; // Pacing
    qint64 paceMs = 0; // Pacing
    QString address;   // PageStarted

    bool operator==(const SerpProgress &) const = default;
};

} // namespace qm::serp

Q_DECLARE_METATYPE(qm::serp::SerpProgress)
