#pragma once

#include <QString>
#include <QStringView>

namespace qm::web {

// Text with its HTML character references read: "Caf&eacute; &amp; Bar &#8212;" reads
// "Café & Bar —". Named references are those of HTML 4 and need their ";"; numeric ones are
// decimal or hexadecimal, the ";" optional. A reference that names nothing stays as it
// stands; a number outside Unicode, a surrogate or zero reads U+FFFD.
QString decodeCharacterReferences(QStringView text);

} // namespace qm::web
