// The srcset reader: every candidate address comes back whole (never empty, never holding a
// blank), and reading the attribute again gives the same list.
#include "fuzzinput.h"

#include "web/srcset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString srcset = QString::fromUtf8(qm::fuzz::bytesOf(data, size));
    const QStringList urls = qm::web::srcsetUrls(srcset);
    for (const QString &url : urls) {
        FUZZ_CHECK(!url.isEmpty());
        FUZZ_CHECK(!url.contains(u' ') && !url.contains(u'\t') && !url.contains(u'\n'));
        FUZZ_CHECK(!url.endsWith(u','));
    }
    FUZZ_CHECK(qm::web::srcsetUrls(srcset) == urls);
    return 0;
}
