#pragma once

#include <QString>

namespace qm::site {

// The file name the Save dialog proposes for a site address: after a leading "www." the
// text up to the next ".", otherwise the text before the first "."; then ".xlsx".
// www.site.org/dir gives site.xlsx, http://site.org gives http://site.xlsx and an address
// without such a dot gives .xlsx alone.
QString proposedSaveFileName(const QString &siteUrl);

} // namespace qm::site
