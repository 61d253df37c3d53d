// The sitemap reader over any bytes, plain or gzip: it keeps within its limits, keeps only
// absolute web addresses, and a file it cannot read always says why.
#include "fuzzinput.h"

#include "sitemap/sitemapreader.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = qm::fuzz::bytesOf(data, size);
    qm::sitemap::SitemapLimits limits;
    limits.maxAddresses = 50;
    limits.maxBytes = 64 * 1024;
    const qm::sitemap::SitemapFile file = qm::sitemap::readSitemap(bytes, limits);
    FUZZ_CHECK(file.addresses.size() <= limits.maxAddresses);
    if (file.kind == qm::sitemap::SitemapFile::Kind::Unreadable) {
        FUZZ_CHECK(file.addresses.isEmpty());
        FUZZ_CHECK(!file.problems.isEmpty());
    }
    for (const QString &address : file.addresses) {
        const QUrl url(address);
        FUZZ_CHECK(url.scheme() == u"http" || url.scheme() == u"https");
        FUZZ_CHECK(address == address.trimmed());
    }
    qm::sitemap::sitemapsInRobots(QString::fromUtf8(bytes));
    return 0;
}
