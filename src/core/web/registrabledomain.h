#pragma once

#include <QString>

namespace qm::web {

// The part of a host name a registrant holds ("example.co.uk" for "shop.example.co.uk"), by
// the Public Suffix List the system ships. Empty for an address, a bare public suffix or a
// name the list cannot read.
QString registrableDomain(const QString &host);

// Whether `host` is `siteHost` or a host under its registrable domain. A site host without
// one (an IP address, "localhost") has no other hosts under it.
bool isUnderSameDomain(const QString &host, const QString &siteHost);

} // namespace qm::web
