/*
 * Builds the report of one audited run as a single HTML string from AuditReportData, and saves it
 * as UTF-8 through saveTextFile. Each section has its own helper, and auditReportHtml joins them
 * in a fixed order: header, overview charts, issues, checked addresses, script changes, changes
 * since an older run, run record, thresholds, footer. Text taken from the run goes through
 * escapeHtml and addresses through addressHtml, while cell and headings only wrap HTML that is
 * already built. Long lists stop at kPagesListed rows and count the rest. The checks, scripts and
 * changes sections return an empty string when they have nothing to show, so they drop out of the
 * page.
 */
#include "auditreport.h"

#include "htmltext.h"
#include "reportpage.h"
#include "svgchart.h"

#include "store/textfile.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace qm::report {

namespace {

using qm::audit::IssuePage;
using qm::audit::SiteIssue;

// The html argument is placed as is, so the caller escapes any text before passing it. Setting
// number adds class "n" to the cell, which every count on the page uses.
QString cell(const QString &html, bool number = false)
{
    return (number ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) + html +
           QStringLiteral("</td>");
}

// Each name is escaped here, so callers pass plain text.
QString headings(const QStringList &names)
{
    QString row = QStringLiteral("<tr>");
    for (const QString &name : names)
        row += QStringLiteral("<th>") + escapeHtml(name) + QStringLiteral("</th>");
    return row + QStringLiteral("</tr>");
}

// A valid time is converted to UTC first, so it matches the "(UTC)" row headings. An invalid
// QDateTime reads "not ended" wherever it is used, including a start time.
QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QStringLiteral("not ended");
}

// The severity's name serves both as the visible text and as the suffix of the sev- class.
QString severityBadge(qm::audit::Severity severity)
{
    const QString name = qm::audit::severityName(severity);
    return QStringLiteral("<span class=\"sev sev-") + name + QStringLiteral("\">") + name +
           QStringLiteral("</span>");
}

// A two-column table of the run's record, followed by one row for each key of the run's stored
// settings.
QString runSection(const AuditReportData &data)
{
    const history::CrawlRun &run = data.run;
    QString html = QStringLiteral("<section id=\"run\"><h2>Run</h2><table>");
    // The row's name is escaped here, but valueHtml must already be HTML.
    const auto row = [&](const QString &name, const QString &valueHtml) {
        html += QStringLiteral("<tr><th>") + escapeHtml(name) + QStringLiteral("</th>") +
                cell(valueHtml) + QStringLiteral("</tr>");
    };
    row(QStringLiteral("Run"), QString::number(run.id));
    row(QStringLiteral("Start address"), addressHtml(run.address));
    row(QStringLiteral("Mode"), escapeHtml(run.mode));
    row(QStringLiteral("Started (UTC)"), timeText(run.started));
    row(QStringLiteral("Ended (UTC)"), timeText(run.ended));
    row(QStringLiteral("Outcome"), escapeHtml(run.outcome));
    // The settings are JSON text. Text that does not parse, or is not an object, gives an empty
    // object, so no setting rows follow.
    const QJsonObject settings = QJsonDocument::fromJson(run.settings.toUtf8()).object();
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
        const QJsonValue value = it.value();
        // Strings are shown as they are and booleans as yes or no. Numbers go through
        // QString::number, so 3.0 shows as "3". Anything else is written as the compact JSON of
        // its object form.
        const QString text =
            value.isString() ? value.toString()
            : value.isBool() ? (value.toBool() ? u"yes"_qs : u"no"_qs)
            : value.isDouble()
                ? QString::number(value.toDouble())
                : QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        row(it.key(), escapeHtml(text));
    }
    return html + QStringLiteral("</table></section>");
}

// Builds four bar charts from counts gathered while the report was read, and adds a line with the
// page total and the number of issue kinds.
QString overviewSection(const AuditReportData &data)
{
    QList<ChartBar> status;
    for (auto it = data.byStatusClass.cbegin(); it != data.byStatusClass.cend(); ++it) {
        // The colour depends only on the first character of the class name: "2xx" is green and
        // "3xx" is amber. Everything else, including "4xx", "5xx" and "no answer", is red.
        const QString color = it.key().startsWith(u'2')   ? QStringLiteral("#2e7d32")
                              : it.key().startsWith(u'3') ? QStringLiteral("#b26a00")
                                                          : QStringLiteral("#b3261e");
        status.append({it.key(), it.value(), color});
    }
    QList<ChartBar> depth;
    // QMap iterates its keys in ascending order, so the -1 "not linked" bar comes before depths 0,
    // 1, 2 and so on.
    for (auto it = data.byDepth.cbegin(); it != data.byDepth.cend(); ++it)
        // Pages only a sitemap leads to lie at no depth.
        depth.append({it.key() < 0 ? QStringLiteral("not linked") : QString::number(it.key()),
                      it.value(),
                      {}});
    QList<ChartBar> indexability;
    for (auto it = data.byIndexability.cbegin(); it != data.byIndexability.cend(); ++it)
        indexability.append({it.key(), it.value(), {}});
    // This counts pages, not issue kinds. For example, one Error issue on 5 pages and another on 3
    // make an Error bar of 8.
    QMap<int, qint64> bySeverity;
    for (const SiteIssue &issue : data.issues)
        bySeverity[int(issue.severity)] += issue.pages.size();
    QList<ChartBar> severity;
    // The fixed list keeps all three bars in this order. A level with no issues still appears, as
    // 0 from value()'s default.
    for (const auto level :
         {qm::audit::Severity::Error, qm::audit::Severity::Warning, qm::audit::Severity::Notice}) {
        severity.append({qm::audit::severityName(level), bySeverity.value(int(level)),
                         level == qm::audit::Severity::Error     ? QStringLiteral("#b3261e")
                         : level == qm::audit::Severity::Warning ? QStringLiteral("#b26a00")
                                                                 : QStringLiteral("#3b6ea5")});
    }
    return QStringLiteral("<section id=\"overview\"><h2>Overview</h2><p><span id=\"page-count\">") +
           QString::number(data.pages) +
           QStringLiteral("</span> pages, <span id=\"issue-count\">") +
           QString::number(data.issues.size()) +
           QStringLiteral("</span> kinds of issue.</p><div class=\"charts\">") +
           barChartSvg(QStringLiteral("Pages by status"), status) +
           barChartSvg(QStringLiteral("Pages by depth"), depth) +
           barChartSvg(QStringLiteral("Pages by indexability"), indexability) +
           barChartSvg(QStringLiteral("Issues by severity (pages)"), severity) +
           QStringLiteral("</div></section>");
}

// These issues list a linking page, its target and the anchor text, so issueSection gives them
// three columns where other issues get two.
bool isLinkIssue(const QString &id)
{
    return id == u"broken-link" || id == u"internal-redirect" || id == u"broken-external-link" ||
           id == u"broken-resource";
}

// The count of what is not listed, and where all of it is.
QString morePages(qsizetype rest, const QString &whereAll)
{
    return QStringLiteral("<p class=\"more\">and ") + QString::number(rest) +
           QStringLiteral(" more, not listed here: ") + whereAll + QStringLiteral(".</p>");
}

// The element id "issue-ID" is the target of the summary table's "#issue-ID" links, and both are
// built from the same escaped id.
QString issueSection(const SiteIssue &issue)
{
    const qm::audit::IssueKind *kind = qm::audit::issueKind(issue.id);
    const bool link = isLinkIssue(issue.id);
    QString html = QStringLiteral("<section class=\"issue\" id=\"issue-") + escapeHtml(issue.id) +
                   QStringLiteral("\" data-issue=\"") + escapeHtml(issue.id) +
                   QStringLiteral("\"><h3>") + severityBadge(issue.severity) + u' ' +
                   escapeHtml(issue.id) + QStringLiteral("</h3><p>") +
                   (kind ? escapeHtml(kind->description) : QString()) +
                   QStringLiteral(". <span class=\"page-count\">") +
                   QString::number(issue.pages.size()) + QStringLiteral("</span> page(s).</p>");
    // The headings chosen here must match the cells written for each row below. The anchor cell is
    // added only for link issues.
    html += QStringLiteral("<table>") +
            headings(link ? QStringList{u"Linking page"_qs, u"Links to"_qs, u"Anchor"_qs}
                          : QStringList{u"Page"_qs, u"With"_qs});
    // For example, an issue on 250 pages lists 100 rows, and morePages reports the other 150.
    const qsizetype shown = std::min<qsizetype>(issue.pages.size(), kPagesListed);
    for (qsizetype i = 0; i < shown; ++i) {
        const IssuePage &page = issue.pages.at(i);
        html += QStringLiteral("<tr class=\"issue-page\">") + cell(addressHtml(page.page)) +
                cell(addressHtml(page.target)) +
                (link ? cell(escapeHtml(page.anchor)) : QString()) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    if (issue.pages.size() > shown)
        html += morePages(issue.pages.size() - shown,
                          QStringLiteral("the Issues sheet of the run's workbook (audit --out "
                                         "FILE.xlsx) and its JSON (audit --json) hold them all"));
    return html + QStringLiteral("</section>");
}

// A summary table of every issue comes first, then each issue's own section, both in the order of
// data.issues.
QString issuesSection(const AuditReportData &data)
{
    QString html = QStringLiteral("<section id=\"issues\"><h2>Issues</h2>");
    // With no issues the section still appears, with a note. The checks, scripts and changes
    // sections vanish instead.
    if (data.issues.isEmpty())
        return html + QStringLiteral("<p>No issues found.</p></section>");
    html += QStringLiteral("<table>") + headings({u"Severity"_qs, u"Issue"_qs, u"Pages"_qs});
    for (const SiteIssue &issue : data.issues) {
        html += QStringLiteral("<tr>") + cell(severityBadge(issue.severity)) +
                cell(QStringLiteral("<a href=\"#issue-") + escapeHtml(issue.id) +
                     QStringLiteral("\">") + escapeHtml(issue.id) + QStringLiteral("</a>")) +
                cell(QString::number(issue.pages.size()), true) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    for (const SiteIssue &issue : data.issues)
        html += issueSection(issue);
    return html + QStringLiteral("</section>");
}

// Runs that checked their external links or resources: how many answered how, and the
// addresses that turned the checker away, which are not broken but were not seen either.
QString checksSection(const AuditReportData &data)
{
    // A run that checked nothing returns an empty string, so the whole section is left out.
    if (data.checksByOutcome.isEmpty())
        return {};
    QString html = QStringLiteral("<section id=\"checks\"><h2>Checked addresses</h2><table>") +
                   headings({u"Outcome"_qs, u"Addresses"_qs});
    for (auto it = data.checksByOutcome.cbegin(); it != data.checksByOutcome.cend(); ++it)
        html += QStringLiteral("<tr>") + cell(escapeHtml(it.key())) +
                cell(QString::number(it.value()), true) + QStringLiteral("</tr>");
    html += QStringLiteral("</table>");
    // With no blocked addresses, only the outcome table is shown.
    if (data.blockedChecks.isEmpty())
        return html + QStringLiteral("</section>");
    html += QStringLiteral("<h3>Blocked</h3><table>") +
            headings({u"Address"_qs, u"Status"_qs, u"Why"_qs, u"Named on"_qs});
    const qsizetype shown = std::min<qsizetype>(data.blockedChecks.size(), kPagesListed);
    for (qsizetype i = 0; i < shown; ++i) {
        const qm::site::CheckedLink &link = data.blockedChecks.at(i);
        // Only the first page that named the address is shown. An address with no recorded source
        // gets an empty namedOn.
        const QString namedOn = link.sources.isEmpty() ? QString() : link.sources.first().page;
        html += QStringLiteral("<tr class=\"blocked-check\">") + cell(addressHtml(link.address)) +
                cell(QString::number(link.status), true) + cell(escapeHtml(link.reason)) +
                cell(addressHtml(namedOn)) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    if (data.blockedChecks.size() > shown)
        html += morePages(data.blockedChecks.size() - shown,
                          QStringLiteral("site --json lists them all"));
    return html + QStringLiteral("</section>");
}

// Runs that ran the pages' scripts: per page, what a crawler that does not run them misses.
QString scriptsSection(const AuditReportData &data)
{
    if (data.scriptChanges.isEmpty())
        return {};
    QString html = QStringLiteral("<section id=\"scripts\"><h2>What the pages' scripts changed"
                                  "</h2><table>") +
                   headings({u"Page"_qs, u"Links only after the scripts"_qs,
                             u"Links only as sent"_qs, u"Facts changed"_qs});
    // scriptChanges is a map, so rows come in address order. The loop stops after kPagesListed
    // rows, and shown ends as the number of rows written, which sets the count of the rest.
    qsizetype shown = 0;
    for (auto it = data.scriptChanges.cbegin();
         it != data.scriptChanges.cend() && shown < kPagesListed; ++it, ++shown) {
        const qm::audit::ScriptChanges &page = it.value();
        html += QStringLiteral("<tr class=\"script-change\">") + cell(addressHtml(it.key())) +
                cell(QString::number(page.renderedOnlyLinks.size()), true) +
                cell(QString::number(page.sentOnlyLinks.size()), true) +
                cell(escapeHtml(page.changedFacts.join(u", "))) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // For example, 130 changed pages give 100 rows and "and 30 more".
    if (data.scriptChanges.size() > shown)
        html += morePages(data.scriptChanges.size() - shown,
                          QStringLiteral("the issues rendered-only-links and "
                                         "script-changed-facts list them all"));
    return html + QStringLiteral("</section>");
}

// One row per threshold, in the order named() returns them. Each value is escaped and set right
// like a number.
QString thresholdsSection(const AuditReportData &data)
{
    QString html = QStringLiteral("<section id=\"thresholds\"><h2>Thresholds</h2><table>") +
                   headings({u"Setting"_qs, u"Value"_qs});
    for (const auto &[name, value] : data.thresholds.named())
        html += QStringLiteral("<tr>") + cell(escapeHtml(name)) + cell(escapeHtml(value), true) +
                QStringLiteral("</tr>");
    return html + QStringLiteral("</table></section>");
}

// Joins up to kPagesListed addresses inside one cell, separated by <br>. Any extra addresses
// become an inline "and N more" rather than a morePages paragraph.
QString pageList(const QStringList &pages)
{
    QStringList shown;
    for (qsizetype i = 0; i < std::min<qsizetype>(pages.size(), kPagesListed); ++i)
        shown.append(addressHtml(pages.at(i)));
    QString html = shown.join(QStringLiteral("<br>"));
    if (pages.size() > kPagesListed)
        html += QStringLiteral("<br><span class=\"more\">and ") +
                QString::number(pages.size() - kPagesListed) + QStringLiteral(" more</span>");
    return html;
}

// Only present when readAuditReport compared the run with an older one, which is when olderRun is
// set.
QString changesSection(const AuditReportData &data)
{
    if (!data.olderRun)
        return {};
    QString html = QStringLiteral("<section id=\"changes\"><h2>Changes since run ") +
                   QString::number(data.olderRun->id) + QStringLiteral(" (") +
                   timeText(data.olderRun->started) + QStringLiteral(")</h2><h3>Issues</h3>");
    // The table is opened here and closed after the loop under the same condition. An empty list
    // writes no rows in between.
    if (data.changes.issues.isEmpty())
        html += QStringLiteral("<p>No issue changed.</p>");
    else
        html += QStringLiteral("<table>") +
                headings({u"Issue"_qs, u"Pages that newly have it"_qs, u"Pages mended"_qs});
    for (const history::IssueChange &change : data.changes.issues) {
        html += QStringLiteral("<tr class=\"issue-change\">") + cell(escapeHtml(change.id)) +
                cell(pageList(change.newPages)) + cell(pageList(change.mendedPages)) +
                QStringLiteral("</tr>");
    }
    if (!data.changes.issues.isEmpty())
        html += QStringLiteral("</table>");
    // The count covers every fact change, including those beyond the listed kPagesListed.
    html += QStringLiteral("<h3>Pages</h3><p><span id=\"fact-change-count\">") +
            QString::number(data.changes.pages.size()) +
            QStringLiteral("</span> fact(s) changed.</p>");
    if (data.changes.pages.isEmpty())
        return html + QStringLiteral("</section>");
    html += QStringLiteral("<table>") + headings({u"Page"_qs, u"Fact"_qs, u"Old"_qs, u"New"_qs});
    const qsizetype shown = std::min<qsizetype>(data.changes.pages.size(), kPagesListed);
    for (qsizetype i = 0; i < shown; ++i) {
        const history::FactChange &change = data.changes.pages.at(i);
        html += QStringLiteral("<tr class=\"fact-change\">") + cell(addressHtml(change.address)) +
                cell(escapeHtml(change.fact)) + cell(escapeHtml(change.oldValue)) +
                cell(escapeHtml(change.newValue)) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    if (data.changes.pages.size() > shown)
        html += morePages(data.changes.pages.size() - shown,
                          QStringLiteral("compare RUN_A RUN_B --json lists them all"));
    return html + QStringLiteral("</section>");
}

} // namespace

// Sections appear in the order they are joined here. The title uses the escaped start address.
QString auditReportHtml(const AuditReportData &data)
{
    return reportPageHead() + QStringLiteral("<title>Site audit: ") + escapeHtml(data.run.address) +
           QStringLiteral("</title></head><body><header><h1>Site audit</h1><p class=\"muted\">") +
           addressHtml(data.run.address) + QStringLiteral(" &middot; run ") +
           QString::number(data.run.id) + QStringLiteral(" &middot; ") +
           timeText(data.run.started) + QStringLiteral("</p></header>") + overviewSection(data) +
           issuesSection(data) + checksSection(data) + scriptsSection(data) + changesSection(data) +
           runSection(data) + thresholdsSection(data) +
           QStringLiteral(
               "<footer class=\"muted\"><p>Made by Quillomat.</p></footer></body></html>\n");
}

// The page is encoded as UTF-8, and saveTextFile's result is returned unchanged.
qm::store::SaveResult saveAuditReport(const QString &path, const AuditReportData &data)
{
    return qm::store::saveTextFile(path, auditReportHtml(data).toUtf8());
}

} // namespace qm::report
