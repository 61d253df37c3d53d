/*
 * Holds the keyword grid's rows, with a hash from each keyword's caseKey to its row index, plus
 * the frame's caption and the selection flags. Rows are added during a run; sumAppearances then
 * writes the total into the caption, and recalcPercents reads that total back, so it must run
 * after it. Every change that moves or removes rows rebuilds the hash before it emits rowsReset,
 * so rowOf stays true for the views that reread.
 */
#include "keywordlist.h"

#include "keywordtally.h"
#include "text/cellorder.h"
#include "text/localenumbers.h"

#include <algorithm>

namespace qm::harvest {

QStringList KeywordList::columnTitles()
{
    return {QStringLiteral("Keywords"), QStringLiteral("Percent"), QStringLiteral("Appears")};
}

KeywordList::KeywordList(QObject *parent) : QObject(parent) {}

QList<KeywordRow> KeywordList::selectedRows() const
{
    QList<KeywordRow> selected;
    for (const KeywordRow &row : m_rows) {
        if (row.selected)
            selected.append(row);
    }
    return selected;
}

int KeywordList::rowOf(const QString &keyword) const
{
    // The same caseKey that addKeyword and rebuildIndex store.
    return m_rowByKey.value(caseKey(keyword), -1);
}

QString KeywordList::cell(const KeywordRow &row, int column)
{
    // Any other column number, out of range too, gives the keyword.
    switch (column) {
    case PercentColumn:
        return row.percent;
    case AppearsColumn:
        return row.appears;
    default:
        return row.keyword;
    }
}

bool KeywordList::addKeyword(const QString &keyword)
{
    // The empty keyword stays in the statistics but gets no row of its own.
    if (keyword.isEmpty() || m_rowByKey.contains(caseKey(keyword)))
        return false;
    // The new row's index is the old row count, so rowsInserted names only the appended row.
    const int index = int(m_rows.size());
    m_rows.append(KeywordRow{keyword, QString(), QStringLiteral("1"), false});
    m_rowByKey.insert(caseKey(keyword), index);
    emit rowsInserted(index, index);
    return true;
}

bool KeywordList::setFigures(const QString &keyword, const QString &percent, const QString &appears)
{
    const int index = rowOf(keyword);
    if (index < 0)
        return false;
    m_rows[index].percent = percent;
    m_rows[index].appears = appears;
    emit rowChanged(index);
    return true;
}

void KeywordList::setFiguresOf(const QList<KeywordFigures> &figures)
{
    // first starts past the end and last at -1, so no signal goes out when no figure found a row.
    // Figures for rows 3 and 5 give rowsChanged(3, 5), which takes in row 4 as well.
    int first = int(m_rows.size());
    int last = -1;
    int next = 0;
    for (const KeywordFigures &figure : figures) {
        // Figures mostly come in the list's own order: the row after the one written last is
        // tried before the look-up, which folds the letter case of every keyword.
        const bool inOrder = next < m_rows.size() && m_rows.at(next).keyword == figure.keyword;
        const int index = inOrder ? next : rowOf(figure.keyword);
        if (index < 0)
            continue;
        m_rows[index].percent = figure.percent;
        m_rows[index].appears = figure.appears;
        first = std::min(first, index);
        last = std::max(last, index);
        next = index + 1;
    }
    if (last >= 0)
        emit rowsChanged(first, last);
}

void KeywordList::sumAppearances()
{
    double total = 0;
    for (const KeywordRow &row : std::as_const(m_rows))
        total += qm::text::leadingNumber(row.appears);
    // The caption's first word is the number recalcPercents reads back as its total.
    setCaption(qm::text::shortestText(total, QLocale::c()) + QStringLiteral(" keywords stolen"));
}

void KeywordList::recalcPercents(const QLocale &locale)
{
    const QString caption = m_caption;
    const qsizetype blank = caption.indexOf(u' ');
    // "37 keywords stolen" gives a total of 37; a caption without a blank is read whole.
    const double total = qm::text::leadingNumber(blank < 0 ? caption : caption.left(blank));
    // Tens of thousands of rows share a handful of "Appears" texts (most read "1"): each text
    // is worked out once.
    QHash<QString, QString> percentByAppears;
    for (KeywordRow &row : m_rows) {
        auto known = percentByAppears.constFind(row.appears);
        if (known == percentByAppears.cend()) {
            const double appears = qm::text::leadingNumber(row.appears);
            // A total of 0 leaves nothing to share.
            const double percent = total == 0 ? 0 : appears * 100 / total;
            known = percentByAppears.insert(
                row.appears, percent == 0 ? qm::text::shortestText(0, locale)
                                          : qm::text::threeDecimalsText(percent, locale));
        }
        row.percent = *known;
    }
    // An empty list emits nothing.
    if (!m_rows.isEmpty())
        emit rowsChanged(0, int(m_rows.size()) - 1);
}

void KeywordList::setSelected(int index, bool selected)
{
    // Out-of-range indices and unchanged states emit no signal.
    if (index < 0 || index >= m_rows.size() || m_rows.at(index).selected == selected)
        return;
    m_rows[index].selected = selected;
    emit selectionChanged();
}

void KeywordList::selectAll()
{
    // Stays set once selectAll has run; neither unselectAll nor clear resets it.
    m_showSelectionAlways = true;
    for (KeywordRow &row : m_rows)
        row.selected = true;
    emit selectionChanged();
}

void KeywordList::unselectAll()
{
    for (KeywordRow &row : m_rows)
        row.selected = false;
    emit selectionChanged();
}

void KeywordList::clearSelected()
{
    // Removing rows shifts the ones after them, so the index is rebuilt before views reread.
    m_rows.removeIf([](const KeywordRow &row) { return row.selected; });
    rebuildIndex();
    emit rowsReset();
    resetCaption();
}

void KeywordList::resetCaption()
{
    setCaption(m_rows.isEmpty() ? initialCaption()
                                : QString::number(m_rows.size()) + QStringLiteral(" keywords"));
}

void KeywordList::sortByColumn(int column)
{
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // Numbers and percentages sort by value ("2.70%" before "18.92%"), other columns as text.
    QStringList cells;
    for (const KeywordRow &row : std::as_const(m_rows))
        cells.append(cell(row, column));
    // The kind of comparison is chosen once from all the column's cells. Ties keep their previous
    // order in both directions, because stable_sort is given a strict test (order < 0 or order >
    // 0).
    const qm::text::CellOrder kind = qm::text::columnOrder(cells);
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [column, ascending, kind](const KeywordRow &a, const KeywordRow &b) {
                         const int order =
                             qm::text::compareCells(cell(a, column), cell(b, column), kind);
                         return ascending ? order < 0 : order > 0;
                     });
    // Sorting moves rows, so every stored index is stale until rebuilt.
    rebuildIndex();
    emit rowsReset();
}

void KeywordList::clear()
{
    // The caption, sort order and selection flag stay as they are.
    m_rows.clear();
    m_rowByKey.clear();
    emit rowsReset();
}

void KeywordList::setCaption(const QString &caption)
{
    m_caption = caption;
    emit captionChanged(m_caption);
}

void KeywordList::rebuildIndex()
{
    m_rowByKey.clear();
    for (int index = 0; index < m_rows.size(); ++index)
        m_rowByKey.insert(caseKey(m_rows.at(index).keyword), index);
}

} // namespace qm::harvest
