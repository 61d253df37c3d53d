/*
 * Turns an audit's issues into JUnit XML. junitXml walks issueKinds in their order twice. The
 * first pass adds up tests and failures for the root element. The second writes one testsuite per
 * kind through writeSuite, skipping opt-in kinds the audit did not report. Each page becomes a
 * failing testcase. A kind with no pages gets a single passing testcase named by the site. Page
 * text and the site pass through xmlText, so characters XML 1.0 cannot hold become U+FFFD.
 */
#include "junitreport.h"

#include "store/textfile.h"

#include <QXmlStreamWriter>

namespace qm::cli {

namespace {

using qm::audit::IssuePage;
using qm::audit::SiteIssue;

// XML 1.0 has no way to write most control characters, even escaped: a page's text holding
// one would make the whole file unreadable, so each becomes U+FFFD.
QString xmlText(const QString &text)
{
    QString clean = text;
    for (QChar &c : clean) {
        const char16_t u = c.unicode();
        // Tab, LF and CR are kept because XML 1.0 allows them. For example, "a" U+0001 "b" becomes
        // "a" U+FFFD "b".
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            c = QChar(0xFFFD);
    }
    return clean;
}

// The name is "page -> target" when there is a target, otherwise just the page.
QString caseName(const IssuePage &page)
{
    return page.target.isEmpty() ? page.page : page.page + QStringLiteral(" -> ") + page.target;
}

// Link issues use the linking-page labels. The anchor line is added for every link issue, even
// when the anchor is empty.
QString failureText(const IssuePage &page, bool linkIssue)
{
    QString text = (linkIssue ? QStringLiteral("Linking page: ") : QStringLiteral("Page: ")) +
                   page.page + u'\n';
    if (!page.target.isEmpty())
        text += (linkIssue ? QStringLiteral("Links to: ") : QStringLiteral("With: ")) +
                page.target + u'\n';
    if (linkIssue)
        text += QStringLiteral("Anchor: ") + page.anchor + u'\n';
    return text;
}

bool isLinkIssue(const QString &id)
{
    return id == u"broken-link" || id == u"internal-redirect";
}

// Writes one testsuite for one kind. tests is never below 1, matching the one passing case written
// when there are no pages. For example, 0 pages gives tests=1, failures=0, and 3 pages gives
// tests=3, failures=3.
void writeSuite(QXmlStreamWriter &xml, const QString &site, const qm::audit::IssueKind &kind,
                const QList<IssuePage> &pages)
{
    const QString failures = QString::number(pages.size());
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), kind.id);
    xml.writeAttribute(QStringLiteral("tests"),
                       QString::number(std::max<qsizetype>(1, pages.size())));
    xml.writeAttribute(QStringLiteral("failures"), failures);
    xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("skipped"), QStringLiteral("0"));
    const QString className = QStringLiteral("audit.") + kind.id;
    if (pages.isEmpty()) {
        xml.writeStartElement(QStringLiteral("testcase"));
        xml.writeAttribute(QStringLiteral("classname"), className);
        xml.writeAttribute(QStringLiteral("name"), xmlText(site));
        xml.writeEndElement();
    }
    const bool linkIssue = isLinkIssue(kind.id);
    for (const IssuePage &page : pages) {
        xml.writeStartElement(QStringLiteral("testcase"));
        xml.writeAttribute(QStringLiteral("classname"), className);
        xml.writeAttribute(QStringLiteral("name"), xmlText(caseName(page)));
        xml.writeStartElement(QStringLiteral("failure"));
        xml.writeAttribute(QStringLiteral("type"), qm::audit::severityName(kind.severity));
        xml.writeAttribute(QStringLiteral("message"), kind.description);
        xml.writeCharacters(xmlText(failureText(page, linkIssue)));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

QByteArray junitXml(const QString &site, const QList<SiteIssue> &issues)
{
    // The totals are summed first because the root's attributes must be written before any of its
    // children.
    qsizetype tests = 0;
    qsizetype failures = 0;
    for (const qm::audit::IssueKind &kind : qm::audit::issueKinds()) {
        // Takes the first issue with this id, so a later issue with the same id is not counted.
        const auto found =
            std::find_if(issues.cbegin(), issues.cend(),
                         [&](const SiteIssue &issue) { return issue.id == kind.id; });
        const qsizetype pages = found == issues.cend() ? 0 : found->pages.size();
        if (kind.optIn && pages == 0)
            continue;
        tests += std::max<qsizetype>(1, pages);
        failures += pages;
    }
    // The writer fills bytes directly, so the document is complete once writeEndDocument returns.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("audit ") + xmlText(site));
    xml.writeAttribute(QStringLiteral("tests"), QString::number(tests));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    for (const qm::audit::IssueKind &kind : qm::audit::issueKinds()) {
        const auto found =
            std::find_if(issues.cbegin(), issues.cend(),
                         [&](const SiteIssue &issue) { return issue.id == kind.id; });
        if (kind.optIn && found == issues.cend())
            continue;
        writeSuite(xml, site, kind, found == issues.cend() ? QList<IssuePage>() : found->pages);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

qm::store::SaveResult saveJUnitReport(const QString &path, const QString &site,
                                      const QList<SiteIssue> &issues)
{
    return qm::store::saveTextFile(path, junitXml(site, issues));
}

} // namespace qm::cli
