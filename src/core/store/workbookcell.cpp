/*
 * Decides whether a cell's text is written to a workbook as a number, and shortens text past the
 * cell length limit. A plain number is accepted in any non-text column. Percentage text is
 * accepted only in percent columns, with its grouping removed and its value divided by 100.
 */
#include "workbookcell.h"

#include <QRegularExpression>

namespace qm::store {

namespace {

constexpr int kMaxDigits = 15; // what a spreadsheet keeps without rounding

qsizetype digitCount(QStringView text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

std::optional<double> plainNumber(const QString &text)
{
    // Only a plain decimal passes: no plus sign, leading zero, exponent or grouping, so "007" and
    // "1e3" stay text. Text with more than 15 digits, counting both parts, also stays text.
    static const QRegularExpression pattern(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!pattern.match(text).hasMatch() || digitCount(text) > kMaxDigits)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The whole part of a percentage with its grouping taken out: "1.234" -> "1234",
// "12 345" -> "12345". Empty when the groups are not those of a number.
QString ungroupedWholePart(const QString &whole)
{
    static const QRegularExpression grouped(
        QStringLiteral("^[0-9]{1,3}([. \\x{00A0}\\x{202F}'\\x{2019}][0-9]{3})*$"));
    static const QRegularExpression plain(QStringLiteral("^(0|[1-9][0-9]*)$"));
    if (plain.match(whole).hasMatch())
        return whole;
    // A grouped part that starts with 0, such as "012 345", is refused.
    if (!grouped.match(whole).hasMatch() || whole.startsWith(u'0'))
        return QString();
    QString digits;
    for (const QChar c : whole) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}

std::optional<double> percentage(const QString &text)
{
    if (!text.endsWith(u'%'))
        return std::nullopt;
    QString body = text.chopped(1);
    const bool negative = body.startsWith(u'-');
    if (negative)
        body.remove(0, 1);
    // The last '.' is the decimal point. In "1.234.5%" the whole part is "1.234" (grouped, so
    // 1234) and the fraction is "5", giving 12.345.
    const qsizetype point = body.lastIndexOf(u'.');
    const QString whole = ungroupedWholePart(point < 0 ? body : body.left(point));
    const QString fraction = point < 0 ? QString() : body.mid(point + 1);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // A point with no digits after it, as in "5.%", is refused.
    if (whole.isEmpty() || (point >= 0 && !digits.match(fraction).hasMatch()))
        return std::nullopt;
    const std::optional<double> value =
        plainNumber(fraction.isEmpty() ? whole : whole + u'.' + fraction);
    if (!value)
        return std::nullopt;
    // The sign was taken off before parsing and is put back here, so "-12 345%" gives -123.45.
    return (negative ? -*value : *value) / 100.0;
}

} // namespace

std::optional<NumberCell> cellNumber(const QString &text, ColumnKind kind)
{
    if (kind == ColumnKind::Text)
        return std::nullopt;
    // In a percent column, a plain number keeps its value and is not divided by 100.
    if (const std::optional<double> number = plainNumber(text))
        return NumberCell{*number, false};
    if (kind != ColumnKind::Percent)
        return std::nullopt;
    if (const std::optional<double> share = percentage(text))
        return NumberCell{*share, true};
    return std::nullopt;
}

QString cutToCellLimit(const QString &text)
{
    if (text.size() <= kMaxCellLength)
        return text;
    static const QString mark = QStringLiteral(" [cut]");
    // The mark counts toward the limit, so the result is exactly kMaxCellLength long, or one
    // shorter when a surrogate pair would be split.
    qsizetype kept = kMaxCellLength - mark.size();
    // A high surrogate at the end would leave half a character behind.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + mark;
}

} // namespace qm::store
