/*
 * Carries the harvest's file exports from the save dialog to the written file. exportHarvestFile
 * picks a start folder from the export kind and the sibling link's folders, then asks for a path.
 * It writes the keyword tally entries and the harvest tags, reports success and opens that start
 * folder through the shell. exportSelectedKeywordRows writes the keyword list's selected rows and
 * asks its own replace question, because the file it writes can differ from the name picked.
 */
#include "gui/harvest/harvestexports.h"

#include "gui/common/userprompts.h"
#include "harvest/harvestsession.h"
#include "sibling/lumbralink.h"
#include "store/programinfo.h"
#include "store/shellport.h"

#include <QFileInfo>
#include <QWidget>

namespace qm::gui {

namespace {

std::optional<quintptr> ownerId(QWidget *owner)
{
    // The shell gets the owner's native window id, or no id at all when there is no owner.
    return owner ? std::optional<quintptr>(owner->winId()) : std::nullopt;
}

} // namespace

QString replaceQuestion(const QString &path)
{
    // Example: for "/data/keys.csv" the question starts "keys.csv already exists." followed by a
    // CR-LF line break.
    return QFileInfo(path).fileName() + QStringLiteral(" already exists.") +
           QStringLiteral("\r\nDo you want to replace it?");
}

void exportHarvestFile(QWidget *owner, store::ShellPort &shell, const sibling::LumbraLink &lumbra,
                       harvest::HarvestSession &session, harvest::HarvestFileKind kind)
{
    const harvest::ExportTexts texts = harvest::exportTexts(kind);
    const QString folder = harvest::exportStartFolder(
        kind, lumbra.lumbraProjectDir(), lumbra.handOverFolder(), store::userFilesFolder());
    const QString path =
        askSaveFileName(owner, texts.dialogTitle, folder + texts.fileName, texts.filter);
    // An empty path ends the export without writing anything.
    if (path.isEmpty())
        return;
    if (!harvest::writeHarvestFile(path, kind, session.keywordTally().entries(),
                                   session.harvestTags(), session.nowText()))
        return;
    showMessage(owner, texts.successMessage, text::MessageKind::Plain);
    // The folder opened is the computed start folder, not the folder of the path chosen in the
    // dialog.
    shell.openDocument(ownerId(owner), folder);
}

void exportSelectedKeywordRows(QWidget *owner, harvest::HarvestSession &session)
{
    const harvest::ExportTexts texts = harvest::selectedKeywordsExportTexts();
    // The file written may differ from the name chosen (".txt" is added), so the question
    // about replacing a file is asked here, about the file that will be written.
    const QString chosen = askSaveFileName(
        owner, texts.dialogTitle, store::userFilesFolder() + texts.fileName, texts.filter, false);
    if (chosen.isEmpty())
        return;
    const QString written = harvest::selectedKeywordsPath(chosen);
    // Only an explicit Yes goes on; any other answer leaves the existing file untouched.
    if (QFileInfo::exists(written) &&
        showMessage(owner, replaceQuestion(written), text::MessageKind::YesNoQuestionNoDefault) !=
            kAnswerYes)
        return;
    // The export is given the chosen name, as selectedKeywordsPath was; the written path above
    // serves only the replace question.
    const store::SaveResult saved = harvest::exportSelectedKeywords(
        chosen, session.keywordList().selectedRows(), session.nowText());
    // A failed save shows its error text; success shows nothing here.
    if (!saved)
        showMessage(owner, saved.errorText(), text::MessageKind::Plain);
}

} // namespace qm::gui
