/*
 * Reads a search's top result addresses by loading the engine's results pages one after another,
 * waiting for each in a local event loop and pausing paceSeconds between pages. Links are
 * deduplicated and capped at query.top. Reading stops at a check page, at a page that adds no new
 * address, or once enough addresses are gathered.
 */
#include "engineresults.h"

#include "browserresultssource.h"
#include "serp/checkpage.h"
#include "serp/queryaddress.h"
#include "serp/resultlinks.h"
#include "serp/searchengines.h"

#include <QEventLoop>
#include <QSet>
#include <QTimer>

namespace qm::cli {

namespace {

constexpr int kResultsPerPage = 10;

struct LoadedPage
{
    serp::LoadedPageSigns signs;
    QString html;
};

// On loaded, the handler takes the page signs and then asks for the HTML. The loop quits only when
// the HTML arrives, so the returned page holds both. The connection is cut afterwards so a later
// load cannot reach this finished handler.
LoadedPage loadPage(BrowserResultsSource &source, const QString &address)
{
    LoadedPage page;
    QEventLoop loop;
    const auto connection = QObject::connect(&source, &serp::ResultsPageSource::loaded, &loop, [&] {
        page.signs = source.lastPageSigns();
        source.readHtml([&](const QString &html) {
            page.html = html;
            loop.quit();
        });
    });
    source.load(address);
    loop.exec();
    QObject::disconnect(connection);
    return page;
}

void waitSeconds(int seconds)
{
    // A pace of zero or less means no wait.
    if (seconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

EngineResults readEngineResults(const EngineQuery &query)
{
    const QString base = serp::engineBaseAddress(query.engineIndex, query.baseOverride);
    const QString language = serp::searchEngines().at(query.engineIndex).languageCode;
    // Rounds up: top 25 gives (25 + 9) / 10 = 3 pages, and top 10 gives 1.
    const int pages = (query.top + kResultsPerPage - 1) / kResultsPerPage;
    BrowserResultsSource source(query.timeoutMs);
    QStringList addresses;
    QSet<QString> seen;
    for (int index = 0; index < pages && addresses.size() < query.top; ++index) {
        if (index > 0)
            waitSeconds(query.paceSeconds);
        const QString address = serp::queryAddress(base, query.phrase, language, index, index);
        const LoadedPage page = loadPage(source, address);
        if (const auto kind = serp::recogniseCheckPage(page.signs);
            kind != serp::CheckPageKind::None)
            return text::fail(EngineReadError::CheckPage,
                              serp::checkPageMessage(kind, page.signs.address));
        const qsizetype before = addresses.size();
        // Links are resolved against the address the page reports it was served from, falling back
        // to the requested address.
        const QString servedAt = page.signs.address.isEmpty() ? address : page.signs.address;
        for (const serp::ResultLink &link : serp::readResultLinks(page.html, servedAt).results) {
            if (addresses.size() < query.top && !seen.contains(link.address)) {
                seen.insert(link.address);
                addresses.append(link.address);
            }
        }
        // Comparing counts also ends the loop when a page only repeats addresses already seen.
        if (addresses.size() == before)
            break; // a page without new results: the engine has no more
    }
    // Reaches this point with no addresses only when no page yielded a new link; a check page has
    // already returned above.
    if (addresses.isEmpty())
        return text::fail(EngineReadError::NoResults,
                          QStringLiteral("no result links on the results page of %1").arg(base));
    return addresses;
}

} // namespace qm::cli
