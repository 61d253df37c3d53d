#include "gui/serp/serpsave.h"

#include "gui/common/userprompts.h"
#include "serp/workbookcolumns.h"
#include "store/programinfo.h"
#include "store/shellport.h"
#include "store/workbookwriter.h"
#include "text/messagebox.h"

#include <QDir>
#include <QWidget>

namespace qm::gui {

namespace {

} // namespace

QString serpResumeFolder()
{
    return store::userFilesFolder() + QStringLiteral("SERP Resume/");
}

void saveSerpGrid(QWidget *window, store::ShellPort &shell, const SerpSaveRequest &request,
                  const serp::GridRows &rows)
{
    // The program never creates the folder: without it the dialog starts where it likes.
    const QString folder = serpResumeFolder();
    const bool folderThere = QDir(folder).exists();
    const QString proposed = folderThere ? folder + request.proposedName : request.proposedName;
    const QString path = askSaveFileName(window, request.dialogTitle, proposed,
                                         QStringLiteral("Excel Files (*.xlsx)"));
    if (path.isEmpty())
        return;
    // The writer replaces the file only once the new one is complete.
    const store::SaveResult saved =
        store::saveGridAsWorkbook(path, serp::gridTexts(rows), serp::workbookColumns(request.grid));
    if (!saved) {
        if (!saved.errorText().isEmpty())
            showMessage(window, saved.errorText(), text::MessageKind::Warning);
        showMessage(window, QStringLiteral("Error to save."), text::MessageKind::Information);
        return;
    }
    if (saved->cutCells > 0)
        showMessage(window, store::cutCellsWarning(saved->cutCells), text::MessageKind::Warning);
    // kept: users rely on these texts, spelling included
    showMessage(window, QStringLiteral("File save successfuly."), text::MessageKind::Information);
    if (folderThere)
        shell.openDocument(window ? std::optional<quintptr>(window->winId()) : std::nullopt,
                           folder);
}

} // namespace qm::gui
