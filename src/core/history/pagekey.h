#pragma once

#include <QString>

namespace qm::history {

// The key two stored runs match a page by: the resource key of the address (scheme and host
// in lower case, the default port dropped, an empty path read as "/", dot segments removed,
// the fragment dropped, the query kept). Text that is no web address is its own key.
QString pageKey(const QString &address);

} // namespace qm::history
