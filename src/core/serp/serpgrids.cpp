/*
 * Builds the fixed content of the three analysis grids: rows padded to a grid's width, the header
 * rows, range labels, window captions, proposed save-file names, and the bare cell texts used for
 * export. Every row here is made through gridRow, so each holds at least its grid's column count.
 */
#include "serpgrids.h"

namespace qm::serp {

GridRow gridRow(int columns, const QStringList &texts, RowMark mark)
{
    GridRow row{texts, mark};
    // Pads only: texts beyond columns are kept, so a row may be wider than its grid. Example:
    // columns 3 with {"Word"} gives "Word", "", "".
    while (row.cells.size() < columns)
        row.cells.append(QString());
    return row;
}

GridRows resultSetHeaderRows()
{
    // Eighteen short column codes, one per kResultSetColumns column; the second row below spells
    // out each code in the same position.
    const QStringList top = {
        QStringLiteral("Ranking"), QStringLiteral("Word"),   QStringLiteral("T"),
        QStringLiteral("T(%)"),    QStringLiteral("D"),      QStringLiteral("D(%)"),
        QStringLiteral("K"),       QStringLiteral("K(%)"),   QStringLiteral("WP"),
        QStringLiteral("WP(%)"),   QStringLiteral("Dm"),     QStringLiteral("Dm(%)"),
        QStringLiteral("Sdm"),     QStringLiteral("Sdm(%)"), QStringLiteral("Dir"),
        QStringLiteral("Dir(%)"),  QStringLiteral("P.URL"),  QStringLiteral("P.URL(%)"),
    };
    const QStringList second = {
        QString(),
        QString(),
        QStringLiteral("In Title"),
        QStringLiteral("Density"),
        QStringLiteral("In Description Metatag"),
        QStringLiteral("Density"),
        QStringLiteral("In Keyword Metatag"),
        QStringLiteral("Density"),
        QStringLiteral("In Whole Page"),
        QStringLiteral("Density"),
        QStringLiteral("Domain"),
        QStringLiteral("Domain (%)"),
        QStringLiteral("Subdomain"),
        QStringLiteral("Subdomain (%)"),
        QStringLiteral("Directory"),
        QStringLiteral("Directory (%)"),
        QStringLiteral("Page URL"),
        QStringLiteral("P.URL(%)"),
    };
    return {gridRow(kResultSetColumns, top), gridRow(kResultSetColumns, second)};
}

GridRow wordGridHeaderRow()
{
    return gridRow(kWordGridColumns,
                   {QStringLiteral("Word"), QStringLiteral("URL"), QStringLiteral("Appears")});
}

GridRow resumeHeaderRow()
{
    const QString share = QStringLiteral("(%)");
    // After an empty first cell the resume columns alternate a place and its "(%)" share: sixteen
    // cells, seventeen in all.
    return gridRow(kResumeColumns,
                   {QString(), QStringLiteral("In Title"), share,
                    QStringLiteral("In Description Metatag"), share,
                    QStringLiteral("In Keyword Metatag"), share, QStringLiteral("In Whole Page"),
                    share, QStringLiteral("Domain"), share, QStringLiteral("Subdomain"), share,
                    QStringLiteral("Directory"), share, QStringLiteral("Page URL"), share});
}

QString rangeLabel(int from, int to)
{
    return QStringLiteral("SERP Range: ") + QString::number(from) + QStringLiteral(" To ") +
           QString::number(to);
}

QString resultSetCaption(const QString &phrase)
{
    return QStringLiteral("Resulset .. Search: ") + phrase;
}

QString proposedResumeFileName(const QString &phrase)
{
    QString name = phrase;
    // A "/" would name a folder: the dialog would start in one that does not exist.
    for (const QChar c : QStringLiteral("\"\\?:<>|/"))
        name.replace(c, u'-');
    return name + QStringLiteral(".xlsx");
}

QString proposedResultSetFileName(const QString &phrase)
{
    // Built on the resume name, so the same characters are replaced: "a/b" gives
    // "Resulset-a-b.xlsx".
    return QStringLiteral("Resulset-") + proposedResumeFileName(phrase);
}

QList<QStringList> gridTexts(const GridRows &rows)
{
    QList<QStringList> texts;
    texts.reserve(rows.size());
    // Only the cells are copied; each row's mark is dropped.
    for (const GridRow &row : rows)
        texts.append(row.cells);
    return texts;
}

} // namespace qm::serp
