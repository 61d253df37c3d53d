// The standard link reader: the first line is the page's address, the rest the page. The
// links come back each once, and reading the page again gives the same list.
#include "fuzzinput.h"

#include "web/standardlinks.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const qm::fuzz::SplitInput input = qm::fuzz::splitAtFirstLine(qm::fuzz::bytesOf(data, size));
    const QString address = QString::fromUtf8(input.head);
    const QString page = QString::fromUtf8(input.rest);

    const QStringList links = qm::web::readStandardLinks(page, address);
    const QSet<QString> distinct(links.cbegin(), links.cend());
    FUZZ_CHECK(distinct.size() == links.size());
    FUZZ_CHECK(qm::web::readStandardLinks(page, address) == links);
    qm::web::isHtmlContentType(address);
    return 0;
}
