/*
 * Builds the texts a stored run is shown as: its local start time, the status-line note and the
 * one-line menu entry, the last two adding how the run ended whenever isPartialRun holds.
 */
#include "gui/site/storedruntext.h"

namespace qm::gui {

QString runDateText(const history::CrawlRun &run)
{
    return run.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString storedRunNote(const history::CrawlRun &run)
{
    QString note = QStringLiteral("stored %1 run of %2").arg(run.mode, runDateText(run));
    if (isPartialRun(run))
        note += QStringLiteral(", ") + runEndText(run) + QStringLiteral(": the lists are partial");
    return note;
}

QString runMenuText(const history::CrawlRun &run)
{
    QString address = run.address;
    address.replace(u'&', QStringLiteral("&&")); // not a mnemonic
    // The tab puts the date, mode and pages after the address; a run of 1 page reads "1 page", a
    // run of 3 reads "3 pages".
    QString text =
        address + u'\t' + runDateText(run) + QStringLiteral(", ") + run.mode +
        QStringLiteral(", ") +
        (run.pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(run.pages));
    if (isPartialRun(run))
        text += QStringLiteral(", ") + runEndText(run);
    return text;
}

} // namespace qm::gui
