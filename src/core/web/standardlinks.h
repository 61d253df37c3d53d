#pragma once

#include <QString>
#include <QStringList>

namespace qm::web {

// The links of a page as a browser reads them: the href of every <a> and <area> element
// however it is quoted, character references read, resolved as the WHATWG URL Standard says against
// the page's first <base href> when it has one, else against pageAddress, each in its resource-key
// form. In document order, each once; comments and the insides of scripts and styles are
// passed over. Links of every scheme and host are returned: the caller keeps what it wants.
QStringList readStandardLinks(const QString &html, const QString &pageAddress);

// True when a Content-Type names an HTML page; a reply without one is taken for HTML.
bool isHtmlContentType(const QString &contentType);

} // namespace qm::web
