#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace qm::web {

// Links are compared without regard to letter case; this is the key they are compared by.
inline QString addressKey(const QString &address)
{
    return address.toCaseFolded();
}

// The address with http:// put in front unless it begins with http:// or https://.
QString withWebScheme(const QString &address);

// True when value is not empty and ends with .htm, .html, .php, .asp, .js, .xml, .xhtml or
// "/" (letter case ignored): a page address rather than a directory or another address.
bool hasPageEnding(const QString &value);

// The links of a page that belong to the site whose root is taken from baseAddress, in the
// order they first occur, each once. On return baseAddress holds that root, such as
// http://host/ (http:// is put in front of an address without http:// or https://).
QStringList extractSiteLinks(const QString &pageText, QString &baseAddress);

// The links of a page in the directory baseAddress (resolved against it) that are not yet
// among knownKeys (addressKey of each known address). On return baseAddress holds the
// directory with a scheme and a final "/".
QStringList extractPageLinks(const QString &pageText, QString &baseAddress,
                             const QSet<QString> &knownKeys);

// The href values of a page in order, as the extractors read them: blanks trimmed, a
// root-relative value turned into "./", a value whose last part names no file given a final
// "/". The extractors below take such a list in place of the page text, so a page can be read
// once and its links taken again against another base.
QStringList hrefValues(const QString &pageText);
QStringList extractSiteLinks(const QStringList &hrefValues, QString &baseAddress);
QStringList extractPageLinks(const QStringList &hrefValues, QString &baseAddress,
                             const QSet<QString> &knownKeys);

} // namespace qm::web
