/*
 * The width is the longest text's UTF-16 unit count times 120 twips, held within int; 10 units
 * give 1200 twips, which is 80 pixels.
 */
#include "columnfit.h"

#include <algorithm>
#include <limits>

namespace qm::text {

int fitColumnWidthTwips(const QStringList &cellTexts)
{
    qsizetype longest = 0;
    for (const QString &text : cellTexts)
        longest = std::max(longest, text.size());
    return int(std::min<qsizetype>(longest * kTwipsPerCharacter, std::numeric_limits<int>::max()));
}

int fitColumnWidthPixels(const QStringList &cellTexts)
{
    return fitColumnWidthTwips(cellTexts) / kTwipsPerPixel;
}

} // namespace qm::text
