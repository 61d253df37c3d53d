#pragma once

#include "keywordentry.h"
#include "keywordlist.h"
#include "store/saveresult.h"
#include "store/workbookcell.h"
#include "web/metaentry.h"

#include <QList>
#include <QString>

namespace qm::harvest {

// What the two harvest files hold.
enum class HarvestFileKind
{
    Keywords, // every keyword of the keyword statistics
    Metatags, // the whole text of every tag of the harvest
};

// The texts of an export command: the save dialog's title, file name and filter, and the
// message shown after a successful save.
struct ExportTexts
{
    QString dialogTitle;
    QString fileName;
    QString filter;
    QString successMessage;
};
ExportTexts exportTexts(HarvestFileKind kind);
ExportTexts selectedKeywordsExportTexts();
QString exportFailedMessage(); // "File wasn't saved."

// The common header and footer, each line ended by CR LF.
QString exportHeader(const QString &dateTimeText);
QString exportFooter();

// The whole file texts, header and footer included.
QString keywordsFileText(const QList<KeywordEntry> &keywords, const QString &dateTimeText);
QString metatagsFileText(const QList<qm::web::MetaEntry> &harvestTags, const QString &dateTimeText);
QString selectedKeywordsFileText(const QList<KeywordRow> &selectedRows,
                                 const QString &dateTimeText);

// Writes the text as UTF-8 under a temporary name and renames it into place, so a failed
// write leaves an existing file untouched. True when the file was written.
bool writeExportFile(const QString &path, const QString &text);

// Writes the keywords file or the metatags file; no message either way.
bool writeHarvestFile(const QString &path, HarvestFileKind kind,
                      const QList<KeywordEntry> &keywords,
                      const QList<qm::web::MetaEntry> &harvestTags, const QString &dateTimeText);

// The path the selected keywords export writes: ".txt" appended unless the path holds it
// (letter case counts).
QString selectedKeywordsPath(const QString &path);
// Writes the selected rows; on failure the message to show.
store::SaveResult exportSelectedKeywords(const QString &path, const QList<KeywordRow> &selectedRows,
                                         const QString &dateTimeText);

// What each column of the keyword statistics grid holds when it is saved (Keyword-Data):
// the keyword and its source page are text (a keyword "2024" too), the appearances numbers and
// the shares percentages.
store::ColumnKinds keywordDataColumns();

// The folder the save dialog of a harvest file starts in. With Lumbra's projects folder
// present, its hand-over folder (created when missing); the metatags export also creates a
// registered projects folder that is missing. Otherwise the program's folder.
QString exportStartFolder(HarvestFileKind kind, const QString &projectsFolder,
                          const QString &handOverFolder, const QString &programFolder);

} // namespace qm::harvest
