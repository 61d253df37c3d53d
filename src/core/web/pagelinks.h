#pragma once

#include <QList>
#include <QString>

namespace qm::web {

// One link of a page as a browser reads it.
struct PageLink
{
    QString element; // "a" or "area"
    QString value;   // the href attribute, its character references read
    QString rel;     // the rel attribute, as written
    QString address; // the resolved address; empty when it is invalid
    QString failure; // why the address is invalid
};

// The href of every <a> and <area> of a page, in document order, resolved by the WHATWG URL
// Standard against the first <base href> (itself resolved against pageAddress), else against
// pageAddress. Start tags are read as the HTML tokenizer reads them: names in any case,
// values quoted or not, the first of two attributes of one name. Nothing is read from
// comments, from the text of script, style, textarea, title, xmp, iframe, noembed, noframes
// and noscript (read as a browser that runs scripts reads it), nor from template contents.
QList<PageLink> readPageLinks(const QString &html, const QString &pageAddress);

} // namespace qm::web
