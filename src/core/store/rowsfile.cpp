/*
 * Picks a CSV or workbook writer from the path's ending and streams rows into it, putting the
 * layout's heading row first where the format allows it. The QList overload wraps rows held in
 * memory as a RowSource and takes the same path.
 */
#include "rowsfile.h"

#include "csvwriter.h"
#include "workbookwriter.h"

namespace qm::store {

RowsFormat rowsFormatFor(const QString &path)
{
    // Any name not ending in .csv, including one with no extension, gets a workbook.
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? RowsFormat::Csv
                                                                     : RowsFormat::Workbook;
}

bool isRowsFileName(const QString &path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

SaveResult saveRowsFile(const QString &path, const RowsLayout &layout, const RowSource &rows)
{
    const RowsFormat format = rowsFormatFor(path);
    // A heading is written when it is non-empty and the file is CSV or the layout allows it in a
    // workbook.
    const bool withHeading =
        !layout.heading.isEmpty() && (format == RowsFormat::Csv || layout.headingInWorkbook);
    // The heading reaches the writer as its first row, and the wrapped source's result is passed
    // on so a failing source still reports failure.
    const RowSource headed = [&](const RowVisitor &visit) {
        if (withHeading)
            visit(layout.heading);
        return rows(visit);
    };
    if (format == RowsFormat::Csv)
        return saveCsv(path, headed);
    return saveListAsWorkbook(path, headed, layout.columnCount);
}

SaveResult saveRowsFile(const QString &path, const RowsLayout &layout,
                        const QList<QStringList> &rows)
{
    return saveRowsFile(path, layout, rowsOf(rows));
}

} // namespace qm::store
