#pragma once

#include <QString>

namespace qm::store {
class RegistryStore;
}

namespace qm::gui {

// The options that say where the program connects: the proxy of every job's requests and the
// crawl store the site window keeps its history in. Both are kept in the registry store under
// Software\Vandrel\Quillomat\Options; neither may hold a password, which would be kept there
// in clear.

// "host:port" (or "http://host:port"); empty: the environment's http_proxy, https_proxy and
// no_proxy, as the command-line program reads them.
QString readProxySetting(const store::RegistryStore &registry);
void writeProxySetting(const store::RegistryStore &registry, const QString &proxy);
// Why the text cannot be the proxy; empty when it can.
QString proxySettingProblem(const QString &text);
// Puts the proxy in force for the fetches made from now on (an empty text: the environment's).
void useProxySetting(const QString &text);

// A file path, or a postgresql://user@host:port/dbname address; empty: the default file.
QString readCrawlStoreSetting(const store::RegistryStore &registry);
void writeCrawlStoreSetting(const store::RegistryStore &registry, const QString &store);
// Why the text cannot name the crawl store; empty when it can.
QString crawlStoreSettingProblem(const QString &text);

} // namespace qm::gui
