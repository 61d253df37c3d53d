/*
 * Streams crawl results to stdout as newline-delimited JSON. The constructor connects to the
 * crawl's auditAdded signal and writes one "page" line per audited page as each batch arrives,
 * counting them in m_pages. finish writes the last line, a "summary" with that count and each
 * issue's id, severity and page count. It must be called after the crawl ends to close the stream.
 */
#include "ndjsonstream.h"

#include "auditresult.h"

#include "site/sitecrawl.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace qm::cli {

namespace {

void writeLine(const QJsonObject &object)
{
    // Compact JSON never holds a raw line break, so each object is exactly one line.
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
}

} // namespace

NdjsonStream::NdjsonStream(qm::site::SiteCrawl &crawl)
{
    QObject::connect(&crawl, &qm::site::SiteCrawl::auditAdded, &crawl,
                     [this](const qm::site::AuditBatch &batch) {
                         for (const qm::audit::PageFacts &facts : batch.pages) {
                             QJsonObject page = auditPageJson(facts);
                             // The inlinks field is dropped from each streamed page line.
                             page.remove(u"inlinks"_qs);
                             page.insert(u"type"_qs, u"page"_qs);
                             writeLine(page);
                             ++m_pages;
                         }
                         // A reader down the pipe sees each batch as it comes.
                         std::fflush(stdout);
                     });
}

// The summary is taken by value so the keys can be added to it. Its pages figure is the number of
// page lines already written, not a count taken from the issues.
void NdjsonStream::finish(QJsonObject summary, const QList<qm::audit::SiteIssue> &issues)
{
    QJsonArray counted;
    for (const qm::audit::SiteIssue &issue : issues) {
        counted.append(QJsonObject{{u"id"_qs, issue.id},
                                   {u"severity"_qs, qm::audit::severityName(issue.severity)},
                                   {u"pages"_qs, issue.pages.size()}});
    }
    summary.insert(u"type"_qs, u"summary"_qs);
    summary.insert(u"pages"_qs, m_pages);
    summary.insert(u"issues"_qs, counted);
    writeLine(summary);
    std::fflush(stdout);
}

} // namespace qm::cli
