#pragma once

#include <QString>

namespace qm::text {

// The text with the affix put in front (atStart) or appended, unless the text already
// begins (or ends) with it; letter case ignored.
QString ensureAffix(const QString &text, const QString &affix, bool atStart);

// The text without one leading (atStart) or one trailing occurrence of the affix when it
// begins (or ends) with it, letter case ignored; otherwise the text unchanged.
QString removeAffix(const QString &text, const QString &affix, bool atStart);

} // namespace qm::text
