#pragma once

#include "gui/site/crawlsettings.h"

namespace qm::store {
class RegistryStore;
}

namespace qm::gui {

// Keeps the crawl settings between starts in the registry store, under
// Software\Vandrel\Quillomat\Site Analysis\Crawl Settings. Secrets never reach the registry
// file: cookies and the header lines whose value is a secret (Authorization, Cookie) are kept
// in this process only, until the program ends; the password is never kept at all.
CrawlSettings loadCrawlSettings(const store::RegistryStore &registry);
void saveCrawlSettings(const store::RegistryStore &registry, const CrawlSettings &settings);

// Drops the secrets kept for this process, as a fresh start would (used between tests).
void forgetCrawlSecrets();

} // namespace qm::gui
