// The spider run's link extractor: the first line is the page's address, the rest the page.
// Each link comes once (letter case ignored), and the links already known are not repeated.
#include "fuzzinput.h"

#include "web/linkextractor.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const qm::fuzz::SplitInput input = qm::fuzz::splitAtFirstLine(qm::fuzz::bytesOf(data, size));
    const QString page = QString::fromUtf8(input.rest);
    QString base = QString::fromUtf8(input.head);
    const bool hadBase = !base.isEmpty();

    const QStringList links = qm::web::extractPageLinks(page, base, {});
    QString fromValues = QString::fromUtf8(input.head);
    FUZZ_CHECK(qm::web::extractPageLinks(qm::web::hrefValues(page), fromValues, {}) == links);
    FUZZ_CHECK(fromValues == base);
    if (hadBase)
        FUZZ_CHECK(base.endsWith(u'/'));
    QSet<QString> keys;
    for (const QString &link : links) {
        const QString key = qm::web::addressKey(link);
        FUZZ_CHECK(!keys.contains(key));
        keys.insert(key);
    }

    // With every link of the page known, only the links outside the base directory remain.
    QString again = base;
    const QStringList unknown = qm::web::extractPageLinks(page, again, keys);
    FUZZ_CHECK(again == base);
    for (const QString &link : unknown)
        FUZZ_CHECK(!link.startsWith(base, Qt::CaseInsensitive) || base.isEmpty());
    return 0;
}
