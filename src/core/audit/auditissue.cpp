/*
 * Holds the audit's fixed catalogue of issue kinds and renders thresholds and severities as text.
 * issueKinds builds its list once, on first call, and every later call returns that same list, so
 * the pointers issueKind hands out stay valid for the rest of the program. named turns each
 * threshold into a name and a decimal string, in the order the struct declares them.
 */
#include "auditissue.h"

namespace qm::audit {

QList<std::pair<QString, QString>> AuditThresholds::named() const
{
    // QString::number writes the double in its shortest general form, so the default similarity
    // shows as "0.9" and largePageBytes as "1048576".
    return {
        {QStringLiteral("title-max-length"), QString::number(titleMaxLength)},
        {QStringLiteral("title-min-length"), QString::number(titleMinLength)},
        {QStringLiteral("description-max-length"), QString::number(descriptionMaxLength)},
        {QStringLiteral("description-min-length"), QString::number(descriptionMinLength)},
        {QStringLiteral("thin-content-words"), QString::number(thinContentWords)},
        {QStringLiteral("slow-page-ms"), QString::number(slowPageMs)},
        {QStringLiteral("large-page-bytes"), QString::number(largePageBytes)},
        {QStringLiteral("near-duplicate-similarity"), QString::number(nearDuplicateSimilarity)},
    };
}

QString severityName(Severity severity)
{
    // Each enumerator returns inside the switch; only a value outside the enum, such as one cast
    // from an int, reaches the empty string at the end.
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("error");
    case Severity::Warning:
        return QStringLiteral("warning");
    case Severity::Notice:
        return QStringLiteral("notice");
    }
    return {};
}

const QList<IssueKind> &issueKinds()
{
    using S = Severity;
    // A function-local static is initialised once, even with concurrent first calls. Kinds that
    // give no fourth value keep optIn false; only the trailing ones, from broken-external-link on,
    // pass true. Their order here is the order reports use.
    static const QList<IssueKind> kinds{
        {u"broken-link"_qs, S::Error,
         u"Internal link to a page that failed or answered 4xx/5xx"_qs},
        {u"internal-redirect"_qs, S::Warning, u"Internal link to an address that redirects"_qs},
        {u"redirect-chain"_qs, S::Warning, u"More than one redirect before the page"_qs},
        {u"redirect-loop"_qs, S::Error, u"Redirects that go round without end"_qs},
        {u"missing-title"_qs, S::Error, u"Page without a title"_qs},
        {u"duplicate-title"_qs, S::Warning, u"Same title on two or more indexable pages"_qs},
        {u"title-too-long"_qs, S::Notice, u"Title longer than the limit"_qs},
        {u"title-too-short"_qs, S::Notice, u"Title shorter than the limit"_qs},
        {u"missing-description"_qs, S::Warning, u"Page without a meta description"_qs},
        {u"duplicate-description"_qs, S::Warning,
         u"Same description on two or more indexable pages"_qs},
        {u"description-too-long"_qs, S::Notice, u"Description longer than the limit"_qs},
        {u"description-too-short"_qs, S::Notice, u"Description shorter than the limit"_qs},
        {u"missing-h1"_qs, S::Warning, u"Page without an H1 heading"_qs},
        {u"multiple-h1"_qs, S::Notice, u"Page with more than one H1 heading"_qs},
        {u"noindex"_qs, S::Notice, u"Page that asks not to be indexed"_qs},
        {u"canonicalised"_qs, S::Notice, u"Page whose canonical is another address"_qs},
        {u"canonical-not-ok"_qs, S::Warning,
         u"Canonical that answers other than 200 or is not indexable"_qs},
        {u"hreflang-no-return"_qs, S::Warning,
         u"Alternate language page that does not name this page back"_qs},
        {u"exact-duplicate"_qs, S::Warning, u"Indexable pages with the same content"_qs},
        {u"near-duplicate"_qs, S::Notice, u"Indexable pages with nearly the same content"_qs},
        {u"thin-content"_qs, S::Notice, u"Indexable page with few words"_qs},
        {u"slow-page"_qs, S::Warning, u"Page slow to answer"_qs},
        {u"large-page"_qs, S::Notice, u"Page larger than the limit"_qs},
        {u"image-without-alt"_qs, S::Notice, u"Images without an alt attribute"_qs},
        {u"mixed-content"_qs, S::Warning, u"https page loading http images, scripts or styles"_qs},
        {u"broken-external-link"_qs, S::Warning,
         u"Link to another site's page that failed or answered 4xx/5xx"_qs, true},
        {u"broken-resource"_qs, S::Error,
         u"Image, script, style, media or frame that failed or answered 4xx/5xx"_qs, true},
        {u"sitemap-orphan"_qs, S::Warning, u"Page in a sitemap that no link reaches"_qs, true},
        {u"sitemap-not-ok"_qs, S::Warning,
         u"Page in a sitemap that answers other than 200 or is not indexable"_qs, true},
        {u"not-in-sitemap"_qs, S::Notice, u"Indexable page reached by links, in no sitemap"_qs,
         true},
        {u"sitemap-error"_qs, S::Error, u"Sitemap that cannot be read, or only in part"_qs, true},
        {u"rendered-only-links"_qs, S::Notice,
         u"Links that only the page's scripts write: crawlers that do not run them miss them"_qs,
         true},
        {u"script-changed-facts"_qs, S::Notice,
         u"Title, description, canonical, robots, H1 or word count changed by the page's "
         u"scripts"_qs,
         true},
    };
    // A reference to the static list is returned, so callers never copy it.
    return kinds;
}

const IssueKind *issueKind(const QString &id)
{
    // A linear scan, compared exactly and case-sensitively: "broken-link" finds its kind,
    // "Broken-Link" finds none.
    for (const IssueKind &kind : issueKinds()) {
        if (kind.id == id)
            return &kind;
    }
    // An unknown or empty id gives nullptr, and callers must check for it before dereferencing.
    return nullptr;
}

} // namespace qm::audit
