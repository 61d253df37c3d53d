#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::site {

// An address a standard run has put in its queue: the level it is taken at (0: the start
// page) and the page whose link put it there.
struct QueuedAddress
{
    QString address;
    int depth = 0;
    QString foundOn;
};

// How the run used an address it took from its queue.
enum class TakenAs
{
    Used = 0,   // fetched, listed under no address of its own (not a page, or met already)
    Listed = 1, // its final address was listed
    Broken = 2  // its final address was named a broken link
};

struct TakenAddress
{
    QString address; // as queued
    QString finalAddress;
    TakenAs as = TakenAs::Used;
};

// What a standard run's queue did since its last report, and where the run stands: enough,
// stored batch by batch, for a stopped run to go on from its last report.
struct QueueJournal
{
    QList<QueuedAddress> queued; // in the order the run queued them
    QList<TakenAddress> taken;   // in the order the run took them
    int level = 1;
    int pagesDone = 0;
    int pagesListed = 0;
    bool started = false; // the start page is done
    bool audited = false;

    bool hasEntries() const { return !queued.isEmpty() || !taken.isEmpty(); }
};

// Everything a stopped run stored that its continuation needs.
struct ResumePoint
{
    QList<QueuedAddress> queue; // every address queued, in order
    QList<TakenAddress> taken;  // every address taken
    int level = 1;
    int pagesDone = 0;
    int pagesListed = 0;
    bool started = false;
    bool audited = false;
    QStringList problemAddresses; // every problem named so far (failed or left out)
    QStringList leftOut;          // the addresses named as out of scope
    QStringList auditedPages;     // the addresses whose facts are stored
    QStringList auditedTargets;   // the addresses whose answers are stored
};

} // namespace qm::site
