// The site crawl's link extractor: the first line is the page's address, the rest the page.
// The links come back each once (letter case ignored), all under the site's root.
#include "fuzzinput.h"

#include "web/linkextractor.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const qm::fuzz::SplitInput input = qm::fuzz::splitAtFirstLine(qm::fuzz::bytesOf(data, size));
    const QString page = QString::fromUtf8(input.rest);
    QString base = QString::fromUtf8(input.head);
    const bool hadBase = !base.isEmpty();

    const QStringList links = qm::web::extractSiteLinks(page, base);
    if (hadBase) {
        FUZZ_CHECK(base.startsWith(u"http://", Qt::CaseInsensitive) ||
                   base.startsWith(u"https://", Qt::CaseInsensitive));
        FUZZ_CHECK(base.endsWith(u'/'));
    }
    QSet<QString> keys;
    for (const QString &link : links) {
        const QString key = qm::web::addressKey(link);
        FUZZ_CHECK(!keys.contains(key));
        keys.insert(key);
    }

    // The root is its own root: a second pass over the same page finds the same links, and so
    // does a pass over the page's href values read once.
    QString again = base;
    FUZZ_CHECK(qm::web::extractSiteLinks(page, again) == links);
    FUZZ_CHECK(again == base);
    QString fromValues = base;
    FUZZ_CHECK(qm::web::extractSiteLinks(qm::web::hrefValues(page), fromValues) == links);
    return 0;
}
