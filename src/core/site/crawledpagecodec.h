#pragma once

#include "crawledpage.h"

#include <QByteArray>

#include <optional>

namespace qm::site {

// A crawled page as compressed bytes and back, for keeping a page out of memory while the
// crawl has no use for it.
QByteArray encodeCrawledPage(const CrawledPage &page);
// Nothing when the bytes are not a whole encoded page.
std::optional<CrawledPage> decodeCrawledPage(const QByteArray &bytes);

} // namespace qm::site
