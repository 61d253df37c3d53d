/*
 * Saves rows of text as an .xlsx workbook through libxlsxwriter, never writing the target path
 * directly: each public entry point packs its rows into SheetPlans, and saveSheets checks the
 * destination, makes a temporary file beside it, writes every plan, closes the workbook and
 * renames the file into place. writeRows adds one worksheet per plan, pulls rows from its source
 * one at a time and hands each cell to the plan's SheetWriter. SheetWriter decides between a
 * number, a blank and a text cell, and counts the texts it had to cut. The first library error or
 * failed source stops the writing, and on success the cut counts of all sheets are summed into the
 * result.
 */
#include "workbookwriter.h"

#include "filedestination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <memory>

namespace qm::store {

namespace {

// Grid cells have commas turned into points, are read as numbers by their column's kind and are
// centred; List cells are all text with no format.
enum class CellKind
{
    Grid,
    List
};

// Deleter that closes the workbook on every early return; the success path releases the pointer
// and closes it itself so the close's own error can be read.
struct WorkbookCloser
{
    void operator()(lxw_workbook *workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

// Prefixes the library's error number to the text, giving "<number> - <description>".
qm::text::Failure<SaveError> failure(SaveError kind, int number, const QString &description)
{
    return {kind, QString::number(number) + QStringLiteral(" - ") + description};
}

// What the rows are written with: the sheet, the formats and the columns' meanings.
struct SheetWriter
{
    lxw_worksheet *sheet = nullptr;
    lxw_format *plain = nullptr;   // grid cells are centred, list cells have no format
    lxw_format *percent = nullptr; // grid percentages: centred, two decimals and "%"
    CellKind kind = CellKind::List;
    ColumnKinds columns;
    // Texts shortened by cutToCellLimit in this sheet; saveSheets adds these up only after a
    // successful rename.
    int cutCells = 0;

    ColumnKind columnKind(int column) const
    {
        // A list sheet, or a grid column past the end of `columns`, is Text, so cellNumber finds
        // no number there.
        return kind == CellKind::Grid ? columns.value(column, ColumnKind::Text) : ColumnKind::Text;
    }

    lxw_error write(int row, int column, QString text)
    {
        // Done before the number test, so "13,51%" reads as the percentage 13.51%, and a text cell
        // keeps the points too.
        if (kind == CellKind::Grid)
            text.replace(u',', u'.');
        if (const std::optional<NumberCell> number = cellNumber(text, columnKind(column))) {
            return worksheet_write_number(sheet, row, column, number->value,
                                          number->percent ? percent : plain);
        }
        if (text.isEmpty())
            return worksheet_write_blank(sheet, row, column, plain);
        // cutToCellLimit gives back the text unchanged when it fits, so a different size means it
        // was cut.
        const QString kept = cutToCellLimit(text);
        if (kept.size() != text.size())
            ++cutCells;
        // The library takes UTF-8; the temporary byte array lives until the end of this statement,
        // so the pointer stays valid for the call.
        return worksheet_write_string(sheet, row, column, kept.toUtf8().constData(), plain);
    }
};

lxw_error prepareFormats(lxw_workbook *workbook, SheetWriter &writer)
{
    // List sheets keep both formats null, so their cells are written unformatted.
    if (writer.kind == CellKind::List)
        return LXW_NO_ERROR;
    writer.plain = workbook_add_format(workbook);
    writer.percent = workbook_add_format(workbook);
    if (!writer.plain || !writer.percent)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    format_set_align(writer.plain, LXW_ALIGN_CENTER);
    format_set_align(writer.percent, LXW_ALIGN_CENTER);
    format_set_num_format(writer.percent, "0.00%");
    return LXW_NO_ERROR;
}

// The rows' end: the library's first error, or a source that could not be read.
struct WriteEnd
{
    lxw_error error = LXW_NO_ERROR;
    bool sourceFailed = false;
};

// Every row is written out to max(columnCount, its own cell count): with columnCount 3 the row
// ["a"] gives "a" and two blank cells, and with 0 each row writes only its own cells.
WriteEnd writeRows(lxw_workbook *workbook, const char *sheetName, const RowSource &rows,
                   int columnCount, SheetWriter &writer)
{
    writer.sheet = workbook_add_worksheet(workbook, sheetName);
    if (!writer.sheet)
        return {LXW_ERROR_MEMORY_MALLOC_FAILED};
    if (const lxw_error error = prepareFormats(workbook, writer))
        return {error};
    WriteEnd end;
    int row = 0;
    // The source returns false when it could not deliver its rows; that is kept apart from library
    // errors.
    const bool read = rows([&](const QStringList &cells) {
        // After a failure the remaining rows are passed over; the first error is reported.
        if (end.error != LXW_NO_ERROR)
            return;
        const int columns = qMax(columnCount, int(cells.size()));
        for (int column = 0; column < columns && end.error == LXW_NO_ERROR; ++column)
            end.error =
                writer.write(row, column, column < cells.size() ? cells.at(column) : QString());
        // The row advances even for an empty row, so an empty row leaves an empty line in the
        // sheet.
        ++row;
    });
    end.sourceFailed = !read;
    return end;
}

// One worksheet to write: its tab's name (none: the library's default), rows and writer.
struct SheetPlan
{
    QByteArray name;
    RowSource rows;
    int columnCount = 0;
    SheetWriter writer;
};

// Keeps the permissions of the file being replaced; a new file gets the usual ones.
void setFinalPermissions(const QString &temporary, const QString &path)
{
    const QFileInfo existing(path);
    const QFileDevice::Permissions permissions =
        existing.exists()
            ? existing.permissions()
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(temporary, permissions);
}

// The plans are taken by value because their writers' cut counts are updated while the rows are
// written.
SaveResult saveSheets(const QString &path, QList<SheetPlan> sheets)
{
    if (path.isEmpty())
        return qm::text::fail(SaveError::NoFileName, missingWorkbookPathMessage());
    // Renaming into place would replace a read-only file all the same.
    if (const DestinationCheck checked = checkDestination(path); !checked)
        return failure(SaveError::Destination, LXW_ERROR_CREATING_XLSX_FILE,
                       QDir::toNativeSeparators(path) + QStringLiteral(": ") + checked.errorText());

    const QFileInfo target(path);
    // The temporary file sits in the target's folder, named like ".out.xlsx.abc123" for
    // "out.xlsx", so the final rename stays within one file system.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return failure(SaveError::Write, LXW_ERROR_CREATING_XLSX_FILE, temporary.errorString());
    // The name is kept and the file closed so the library can open the path itself; the
    // QTemporaryFile object still removes the file on every return until auto-removal is turned
    // off.
    const QString temporaryName = temporary.fileName();
    temporary.close();

    WriteEnd end;
    {
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
            workbook_new(QFile::encodeName(temporaryName).constData()));
        if (!workbook)
            return failure(SaveError::Workbook, LXW_ERROR_MEMORY_MALLOC_FAILED,
                           QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
        // Sheets are written in list order; the first error or failed source leaves the rest
        // unwritten.
        for (SheetPlan &plan : sheets) {
            end = writeRows(workbook.get(), plan.name.isEmpty() ? nullptr : plan.name.constData(),
                            plan.rows, plan.columnCount, plan.writer);
            if (end.error != LXW_NO_ERROR || end.sourceFailed)
                break;
        }
        // Close only a fully written workbook; on failure the deleter closes it when this block
        // ends and the temporary file is then removed.
        if (end.error == LXW_NO_ERROR && !end.sourceFailed)
            end.error = workbook_close(workbook.release());
    }
    // A library error is reported before a failed source when both happened.
    if (end.error != LXW_NO_ERROR)
        return failure(SaveError::Workbook, end.error, QString::fromUtf8(lxw_strerror(end.error)));
    if (end.sourceFailed)
        return qm::text::fail(SaveError::Source,
                              QStringLiteral("the rows to save could not be read"));

    // The permissions are set before the rename, so the file has them as soon as it appears under
    // its final name.
    setFinalPermissions(temporaryName, target.absoluteFilePath());
    // rename() replaces the old file in one step: readers see the old workbook or the new one.
    if (std::rename(QFile::encodeName(temporaryName).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        return failure(SaveError::Write, LXW_ERROR_CREATING_XLSX_FILE,
                       QStringLiteral("cannot replace %1").arg(QDir::toNativeSeparators(path)));
    }
    // After the rename nothing is left under the temporary name, so the object must not try to
    // remove it.
    temporary.setAutoRemove(false);
    int cutCells = 0;
    for (const SheetPlan &plan : sheets)
        cutCells += plan.writer.cutCells;
    return SavedFile{cutCells};
}

} // namespace

// One gives "1 cell was …", any other count "N cells were …"; the figure 32,767 matches
// kMaxCellLength.
QString cutCellsWarning(int cutCells)
{
    return QString::number(cutCells) +
           (cutCells == 1 ? QStringLiteral(" cell was") : QStringLiteral(" cells were")) +
           QStringLiteral(" longer than a workbook cell holds (32,767 characters) and saved cut, "
                          "ending in \" [cut]\".");
}

SaveResult saveGridAsWorkbook(const QString &path, const QList<QStringList> &rows,
                              const ColumnKinds &columns)
{
    SheetWriter writer;
    writer.kind = CellKind::Grid;
    writer.columns = columns;
    // Column count 0: each grid row is written as wide as its own cells.
    return saveSheets(path, {SheetPlan{{}, rowsOf(rows), 0, writer}});
}

SaveResult saveListAsWorkbook(const QString &path, const QList<QStringList> &rows, int columnCount)
{
    return saveSheets(path, {SheetPlan{{}, rowsOf(rows), columnCount, SheetWriter{}}});
}

SaveResult saveListAsWorkbook(const QString &path, const RowSource &rows, int columnCount)
{
    return saveSheets(path, {SheetPlan{{}, rows, columnCount, SheetWriter{}}});
}

// Each plan's row source prepends the heading, and its column count is the heading's width, so
// shorter rows are padded to it; with no heading every row keeps its own width.
SaveResult saveSheetsAsWorkbook(const QString &path, const QList<WorkbookSheet> &sheets)
{
    QList<SheetPlan> plans;
    for (const WorkbookSheet &sheet : sheets) {
        const QStringList &heading = sheet.heading;
        const RowSource &rows = sheet.rows;
        // The heading row first, then the sheet's own rows.
        RowSource withHeading = [&heading, &rows](const RowVisitor &visit) {
            if (!heading.isEmpty())
                visit(heading);
            return rows(visit);
        };
        // The tab name is cut to 31 UTF-16 units before it becomes UTF-8.
        plans.append(SheetPlan{sheet.name.left(kSheetNameLimit).toUtf8(), withHeading,
                               int(heading.size()), SheetWriter{}});
    }
    return saveSheets(path, plans);
}

} // namespace qm::store
