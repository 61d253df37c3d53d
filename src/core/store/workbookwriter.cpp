#include "workbookwriter.h"

#include "filedestination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <memory>

namespace qm::store {

namespace {

enum class CellKind
{
    Grid,
    List
};

struct WorkbookCloser
{
    void operator()(lxw_workbook *workbook) const
    {
        if (workbook)
            workbook_close(workbook);
    }
};

WorkbookSaveResult failure(int number, const QString &description)
{
    return {false, QString::number(number) + QStringLiteral(" - ") + description};
}

// A plain decimal that a spreadsheet shows exactly as written: no leading zeros (an
// identifier such as 007 stays text) and at most 15 digits (nothing is rounded).
bool isPlainNumber(const QString &text, double *value)
{
    static const QRegularExpression pattern(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!pattern.match(text).hasMatch())
        return false;
    qsizetype digits = 0;
    for (const QChar c : text)
        digits += c.isDigit() ? 1 : 0;
    if (digits > 15)
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

lxw_error writeCell(lxw_worksheet *sheet, int row, int column, const QString &text, CellKind kind,
                    lxw_format *format)
{
    double number = 0;
    if (kind == CellKind::Grid && isPlainNumber(text, &number))
        return worksheet_write_number(sheet, row, column, number, format);
    if (text.isEmpty())
        return worksheet_write_blank(sheet, row, column, format);
    return worksheet_write_string(sheet, row, column, text.toUtf8().constData(), format);
}

lxw_error writeRows(lxw_workbook *workbook, const QList<QStringList> &rows, int columnCount,
                    CellKind kind)
{
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_format *format = workbook_add_format(workbook);
    if (!format)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (kind == CellKind::Grid)
        format_set_align(format, LXW_ALIGN_CENTER);
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList &cells = rows.at(row);
        const int columns = qMax(columnCount, int(cells.size()));
        for (int column = 0; column < columns; ++column) {
            QString text = column < cells.size() ? cells.at(column) : QString();
            if (kind == CellKind::Grid)
                text.replace(u',', u'.');
            if (const lxw_error error = writeCell(sheet, row, column, text, kind, format))
                return error;
        }
    }
    return LXW_NO_ERROR;
}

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

WorkbookSaveResult saveRows(const QString &path, const QList<QStringList> &rows, int columnCount,
                            CellKind kind)
{
    if (path.isEmpty())
        return {false, missingWorkbookPathMessage()};
    // Renaming into place would replace a read-only file all the same.
    if (const auto problem = destinationProblem(path))
        return failure(LXW_ERROR_CREATING_XLSX_FILE,
                       QDir::toNativeSeparators(path) + QStringLiteral(": ") + *problem);

    const QFileInfo target(path);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return failure(LXW_ERROR_CREATING_XLSX_FILE, temporary.errorString());
    const QString temporaryName = temporary.fileName();
    temporary.close();

    lxw_error error = LXW_NO_ERROR;
    {
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
            workbook_new(QFile::encodeName(temporaryName).constData()));
        if (!workbook)
            return failure(LXW_ERROR_MEMORY_MALLOC_FAILED,
                           QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
        error = writeRows(workbook.get(), rows, columnCount, kind);
        if (error == LXW_NO_ERROR)
            error = workbook_close(workbook.release());
    }
    if (error != LXW_NO_ERROR)
        return failure(error, QString::fromUtf8(lxw_strerror(error)));

    setFinalPermissions(temporaryName, target.absoluteFilePath());
    // rename() replaces the old file in one step: readers see the old workbook or the new one.
    if (std::rename(QFile::encodeName(temporaryName).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        return failure(LXW_ERROR_CREATING_XLSX_FILE,
                       QStringLiteral("cannot replace %1").arg(QDir::toNativeSeparators(path)));
    }
    temporary.setAutoRemove(false);
    return {true, QString()};
}

} // namespace

WorkbookSaveResult saveGridAsWorkbook(const QString &path, const QList<QStringList> &rows)
{
    return saveRows(path, rows, 0, CellKind::Grid);
}

WorkbookSaveResult saveListAsWorkbook(const QString &path, const QList<QStringList> &rows,
                                      int columnCount)
{
    return saveRows(path, rows, columnCount, CellKind::List);
}

} // namespace qm::store
