/*
 * Turns one fetch result into the page the gap analysis compares, using the site audit's reader to
 * pull facts and texts from the HTML. A transport error, a status of 400 or more, or an answer
 * that is not HTML each ends early. The result is then a failed page holding only the address and
 * the reason.
 */
#include "gappagereader.h"

#include "audit/pagefactsreader.h"
#include "web/fetchresult.h"
#include "web/resourcekey.h"

namespace qm::serp {

namespace {

GapPageInput failedPage(const QString &address, const QString &failure)
{
    GapPageInput page;
    page.address = address;
    // An empty error text still gives a non-empty failure, because an empty failure means the page
    // was read.
    page.failure = failure.isEmpty() ? QStringLiteral("not fetched") : failure;
    return page;
}

} // namespace

GapPageInput readGapPage(const QString &address, const web::FetchResult &result)
{
    if (!result.ok())
        return failedPage(address, result.errorText);
    if (result.httpStatus >= 400)
        return failedPage(address, QStringLiteral("HTTP %1").arg(result.httpStatus));

    audit::PageFacts facts;
    // The facts are keyed by the address the fetch ended on after redirects. The returned page,
    // though, keeps the address that was asked for, so its row shows the listed address.
    facts.address = web::resourceKey(result.finalAddress.isEmpty() ? address : result.finalAddress);
    audit::readAnswer(facts, result);
    audit::HtmlTexts texts;
    audit::readPageFacts(facts, result.text, false, &texts);
    if (!facts.html)
        return failedPage(address,
                          QStringLiteral("not an HTML page (%1)")
                              .arg(result.contentType.isEmpty() ? QStringLiteral("no content type")
                                                                : result.contentType));

    GapPageInput page;
    page.address = address;
    page.title = facts.page.title;
    page.description = facts.page.description;
    page.h1 = facts.page.h1;
    page.h2 = std::move(texts.h2);
    page.bodyText = std::move(texts.body);
    page.imageAlts = std::move(texts.imageAlts);
    page.wordCount = facts.page.wordCount;
    page.headingCount = texts.headingCount;
    page.structuredDataTypes = facts.page.structuredData;
    page.indexable = facts.indexable();
    page.canonical = facts.canonical();
    page.ttfbMs = result.ttfbMs;
    page.sizeBytes = facts.bytes;
    return page;
}

} // namespace qm::serp
