#pragma once

#include <QStringList>
#include <QStringView>

namespace qm::web {

// The addresses of a srcset attribute's image candidates, as the HTML Standard's "parse a
// srcset attribute" reads them: unresolved, in order. A candidate whose descriptors are not
// valid (two densities, "2q", a width of 0) is dropped, as a browser drops it.
QStringList srcsetUrls(QStringView srcset);

} // namespace qm::web
