/*
 * Renders a gap analysis as one HTML page, and saves it as UTF-8 through saveTextFile. The header
 * names the terms, how many top pages could be read, and the user's own page. Below it, three
 * sections each turn the rows from a serp row builder into a table through tableHtml, whose first
 * row is the header.
 */
#include "gapreport.h"

#include "htmltext.h"
#include "reportpage.h"

#include "serp/gaprows.h"
#include "store/textfile.h"

namespace qm::report {

namespace {

bool isNumber(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// Rows with a header row first; the cells of addressColumn become links when they are web
// addresses, numbers are set right.
QString tableHtml(const QList<QStringList> &rows, int addressColumn = -1)
{
    // With no rows, the result is empty, so the section shows only its heading and note.
    if (rows.isEmpty())
        return {};
    QString html = QStringLiteral("<table><tr>");
    for (const QString &name : rows.first())
        html += QStringLiteral("<th>") + escapeHtml(name) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    for (qsizetype r = 1; r < rows.size(); ++r) {
        html += QStringLiteral("<tr>");
        const QStringList &row = rows.at(r);
        // Each row's own length sets its number of cells, so a row need not match the header's
        // length.
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QString &text = row.at(c);
            // The address column is tested first, so an address is never set right even if it
            // parses as a number.
            if (c == addressColumn)
                html += QStringLiteral("<td>") + addressHtml(text) + QStringLiteral("</td>");
            else if (isNumber(text))
                html +=
                    QStringLiteral("<td class=\"n\">") + escapeHtml(text) + QStringLiteral("</td>");
            else
                html += QStringLiteral("<td>") + escapeHtml(text) + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// The heading and note are escaped, but id and table are placed as they are, so table must already
// be HTML.
QString section(const QString &id, const QString &heading, const QString &note,
                const QString &table)
{
    return QStringLiteral("<section id=\"") + id + QStringLiteral("\"><h2>") + escapeHtml(heading) +
           QStringLiteral("</h2><p class=\"muted\">") + escapeHtml(note) + QStringLiteral("</p>") +
           table + QStringLiteral("</section>");
}

} // namespace

QString gapReportHtml(const serp::GapReport &report, const QStringList &terms)
{
    // A top page counts as read when its failure text is empty.
    qsizetype read = 0;
    for (const serp::GapPageRow &row : report.topPages)
        read += row.page.failure.isEmpty() ? 1 : 0;
    const QString termsText = terms.join(QStringLiteral(", "));
    return reportPageHead() + QStringLiteral("<title>Gap analysis: ") + escapeHtml(termsText) +
           QStringLiteral("</title></head><body><header><h1>Gap analysis</h1><p class=\"muted\">") +
           escapeHtml(QStringLiteral("Terms: %1 · %2 of %3 top pages read · your page: ")
                          .arg(termsText)
                          .arg(read)
                          .arg(report.topPages.size())) +
           addressHtml(report.ownPage.page.address) + QStringLiteral("</p></header>") +
           section(QStringLiteral("summary"), QStringLiteral("Summary"),
                   QStringLiteral("The top pages' median against your page's value."),
                   tableHtml(serp::gapSummaryRows(report))) +
           section(QStringLiteral("terms"), QStringLiteral("Terms"),
                   QStringLiteral("How many of the top pages read use each term in each place, "
                                  "and how often your page does."),
                   tableHtml(serp::gapTermRows(report))) +
           section(QStringLiteral("pages"), QStringLiteral("Pages"),
                   QStringLiteral("Each page side by side; a page that could not be read is "
                                  "named with why and left out of every count."),
                   tableHtml(serp::gapPageRows(report, terms), 1)) +
           QStringLiteral(
               "<footer class=\"muted\"><p>Made by Quillomat.</p></footer></body></html>\n");
}

// The page is encoded as UTF-8, and saveTextFile's result is returned unchanged.
qm::store::SaveResult saveGapReport(const QString &path, const serp::GapReport &report,
                                    const QStringList &terms)
{
    return qm::store::saveTextFile(path, gapReportHtml(report, terms).toUtf8());
}

} // namespace qm::report
