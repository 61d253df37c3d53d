#pragma once

#include <QStringView>

namespace qm::web {

// The position of the first "<meta" at or after `from`, letter case ignored, or -1.
qsizetype nextMetaOpening(QStringView text, qsizetype from);

} // namespace qm::web
