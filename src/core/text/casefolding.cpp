/*
 * Folds the text one UTF-16 unit at a time, pairing each low surrogate with the high one before
 * it, so the result keeps the input's length.
 */
#include "casefolding.h"

namespace qm::text {

QString foldedForComparison(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    char16_t previous = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        char16_t out = unit;
        // A lone surrogate is copied unchanged; a pair yields its folded low half.
        if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(previous))
            out = QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(previous, unit)));
        else if (!QChar::isSurrogate(unit))
            out = char16_t(QChar::toCaseFolded(char32_t(unit)));
        folded[i] = QChar(out);
        previous = unit;
    }
    return folded;
}

} // namespace qm::text
