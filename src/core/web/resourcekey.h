#pragma once

#include <QString>

namespace qm::web {

// The key of the resource an address names, so that two spellings of one page meet: scheme
// and host in lower case, the default port dropped, an empty path read as "/", dot segments
// removed (RFC 3986, 5.2.4), the fragment dropped, the query kept. Text that is no http or
// https address is its own key, letter case ignored.
QString resourceKey(const QString &address);

// The same key for what the fetcher puts on the wire for an address: the network layer
// removes dot segments itself, not always as RFC 3986 does ("/a/./b/../c" goes out as
// "/a//c"), so two spellings get the same reply exactly when they share this key. An address
// without a scheme is an http one.
QString requestKey(const QString &address);

} // namespace qm::web
