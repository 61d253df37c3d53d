#pragma once

#include <QString>
#include <QStringList>

namespace qm::web {

// The links of a page as a browser reads them (readPageLinks), each valid one in its
// resource-key form, in document order, each once. Links of every scheme and host are
// returned: the caller keeps what it wants.
QStringList readStandardLinks(const QString &html, const QString &pageAddress);

// True when a Content-Type names an HTML page; a reply without one is taken for HTML.
bool isHtmlContentType(const QString &contentType);

} // namespace qm::web
