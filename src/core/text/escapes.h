#pragma once

#include <QString>

namespace qm::text {

// Replaces the backslash escapes \n \t \r \f \b \\ \' \q \0 (letter case ignored), one
// escape after the other over the whole text, so an earlier replacement can make or consume
// the text of a later one: "\\n" becomes a backslash and a line break.
QString expandEscapes(const QString &text);

} // namespace qm::text
