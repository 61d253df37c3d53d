#pragma once

#include <QString>
#include <QStringView>

namespace qm::web {

// The page text with its title element "<title>t</title>" (letter case ignored) replaced by
// a meta tag named "Title" with content t, followed by CR LF; escapes in the tag are
// expanded. A title with blanks at either end, or a page without one, is left as it is.
// The page is copied only when a title is replaced.
QString titleToMetaTag(const QString &text);

// The value of an attribute in a tag's text, or empty text. Attributes are separated by
// space characters; double quotes delimit a value, single quotes do not. A blank before the
// "=" hides the attribute; a blank after it gives an empty value.
QString tagAttributeValue(QStringView tagText, QStringView attribute);

} // namespace qm::web
