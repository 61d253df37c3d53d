// The meta tag scanner over any page text: it keeps only tags with a name, never the same
// tag twice, and a page scanned again adds nothing to the harvest.
#include "fuzzinput.h"

#include "web/metatagparser.h"
#include "web/metatagstore.h"

using qm::web::MetaTagStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString page = QString::fromUtf8(qm::fuzz::bytesOf(data, size));
    const QString url = QStringLiteral("http://fuzz.example/page.html");

    MetaTagStore store;
    store.scanMetaTags(page, url, MetaTagStore::ScanForm::Harvest);
    FUZZ_CHECK(store.pageTags() == store.harvestTags());
    for (const qm::web::MetaEntry &tag : store.harvestTags()) {
        FUZZ_CHECK(!tag.name.isEmpty());
        FUZZ_CHECK(tag.pageUrl == url);
        FUZZ_CHECK(store.isKnownTag(tag));
        FUZZ_CHECK(qm::web::tagAttributeValue(tag.tagText, u"name") == tag.name);
    }
    const qsizetype harvested = store.harvestTags().size();
    store.scanMetaTags(page, url, MetaTagStore::ScanForm::Harvest);
    FUZZ_CHECK(store.harvestTags().size() == harvested);
    FUZZ_CHECK(store.pageTags().isEmpty());

    MetaTagStore site;
    const int added = site.scanMetaTags(page, url, MetaTagStore::ScanForm::Site);
    FUZZ_CHECK(added == site.siteTags().size());
    FUZZ_CHECK(site.harvestTags().isEmpty());
    // The page read once and listed under its address keeps the same tags.
    MetaTagStore listed;
    FUZZ_CHECK(listed.addSiteTags(MetaTagStore::readMetaTags(page), url) == added);
    FUZZ_CHECK(listed.siteTags() == site.siteTags());

    qm::web::titleToMetaTag(page);
    return 0;
}
