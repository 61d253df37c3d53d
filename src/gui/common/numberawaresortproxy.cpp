/*
 * Orders proxy rows by value when both cells read as numbers, and by locale-aware text comparison
 * otherwise.
 */
#include "gui/common/numberawaresortproxy.h"

#include <QLocale>

#include <optional>

namespace qm::gui {

namespace {

// Drops surrounding blanks and one trailing percent sign, then tries the user's locale and falls
// back to the C locale. Text that is empty after the trimming is not a number.
std::optional<double> numberIn(QString text)
{
    text = text.trimmed();
    if (text.endsWith(u'%'))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    if (ok)
        return value;
    const double plain = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(plain) : std::nullopt;
}

} // namespace

bool NumberAwareSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QString leftText = left.data(sortRole()).toString();
    const QString rightText = right.data(sortRole()).toString();
    const auto leftNumber = numberIn(leftText);
    const auto rightNumber = numberIn(rightText);
    // A number compared with a non-number falls back to text order, as two texts do.
    if (leftNumber && rightNumber)
        return *leftNumber < *rightNumber;
    return QString::localeAwareCompare(leftText, rightText) < 0;
}

} // namespace qm::gui
