#pragma once

#include <QStringList>

namespace qm::text {

inline constexpr int kTwipsPerCharacter = 120;
inline constexpr int kTwipsPerPixel = 15;

// The width that fits a grid column: 120 twips per character of its longest cell text,
// header included.
int fitColumnWidthTwips(const QStringList &cellTexts);

// The same width in screen pixels (15 twips to the pixel).
int fitColumnWidthPixels(const QStringList &cellTexts);

} // namespace qm::text
