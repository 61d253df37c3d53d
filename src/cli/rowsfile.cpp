/*
 * Saves site rows, held in memory or read one at a time from a source, through the core's rows
 * writer. reportSave turns the writer's result into messages on stderr and a true or false result.
 */
#include "rowsfile.h"

#include "output.h"

#include "store/workbookwriter.h"

namespace qm::cli {

namespace {

// A save that worked but had to cut cells still returns true, after printing a warning.
bool reportSave(const QString &command, const QString &path, const qm::store::SaveResult &saved)
{
    if (!saved) {
        printErrorLine(command + QStringLiteral(": could not save ") + path + QStringLiteral(": ") +
                       saved.errorText());
        return false;
    }
    if (saved->cutCells > 0)
        printErrorLine(command + QStringLiteral(": warning: ") + path + QStringLiteral(": ") +
                       qm::store::cutCellsWarning(saved->cutCells));
    return true;
}

} // namespace

bool saveRowsFile(const QString &command, const QString &path, const qm::site::SiteRows &rows)
{
    return reportSave(command, path, qm::site::saveSiteRows(path, rows));
}

bool saveRowsFile(const QString &command, const QString &path, const qm::site::SiteRowSource &rows)
{
    return reportSave(command, path, qm::site::saveSiteRows(path, rows));
}

} // namespace qm::cli
