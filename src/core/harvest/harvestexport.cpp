/*
 * Builds and writes the keyword and metatag export files. Each file is a fixed "#" header carrying
 * the given date-time text, one entry per line with CRLF endings, and a fixed footer. The file is
 * saved as UTF-8 through QSaveFile, so a failed write leaves any existing file as it was. The
 * dialog texts, the starting folder and the column kinds of the keyword data also come from here.
 */
#include "harvestexport.h"

#include "store/filedestination.h"
#include "store/folderpath.h"

#include <QSaveFile>

namespace qm::harvest {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Every line ends with CRLF, the last one included. For example, {"#", ""} gives "#\r\n\r\n".
QString linesText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + kLineEnd;
    return text;
}

} // namespace

ExportTexts exportTexts(HarvestFileKind kind)
{
    const QString filter = QStringLiteral("Text Files (*.txt)");
    if (kind == HarvestFileKind::Keywords) {
        return {QStringLiteral("Save keywords"), QStringLiteral("Keywords.txt"), filter,
                // kept: users rely on these texts, spelling included
                QStringLiteral("Keywords exported successfuly.")};
    }
    return {QStringLiteral("Save metatags"), QStringLiteral("metatags.txt"), filter,
            QStringLiteral("Metatags exported successfuly.")};
}

// These are the same titles, name and filter as the keyword export, but the success text is empty.
ExportTexts selectedKeywordsExportTexts()
{
    return {QStringLiteral("Save keywords"), QStringLiteral("Keywords.txt"),
            QStringLiteral("Text Files (*.txt)"), QString()};
}

QString exportFailedMessage()
{
    return QStringLiteral("File wasn't saved.");
}

QString exportHeader(const QString &dateTimeText)
{
    // There are seven lines, and the last is empty, so a blank line separates the header from the
    // entries.
    return linesText({QStringLiteral("#"), QStringLiteral("# Harvena"), QStringLiteral("#"),
                      QStringLiteral("# ") + dateTimeText, QStringLiteral("#"), QStringLiteral("#"),
                      QString()});
}

QString exportFooter()
{
    // The leading empty string puts a blank line between the entries and the footer.
    return linesText({QString(), QStringLiteral("#"),
                      QStringLiteral("# Visit https://www.quillomat.example/ from time to time "
                                     "for news and updates."),
                      QStringLiteral("#")});
}

QString keywordsFileText(const QList<KeywordEntry> &keywords, const QString &dateTimeText)
{
    QString text = exportHeader(dateTimeText);
    for (const KeywordEntry &entry : keywords)
        text += entry.keyword + kLineEnd;
    return text + exportFooter();
}

QString metatagsFileText(const QList<qm::web::MetaEntry> &harvestTags, const QString &dateTimeText)
{
    QString text = exportHeader(dateTimeText);
    for (const qm::web::MetaEntry &tag : harvestTags)
        text += tag.tagText + kLineEnd;
    return text + exportFooter();
}

QString selectedKeywordsFileText(const QList<KeywordRow> &selectedRows, const QString &dateTimeText)
{
    QString text = exportHeader(dateTimeText);
    text += KeywordList::columnTitles().join(u'\t') + kLineEnd;
    // A rule of 42 dashes goes under the tab-joined column titles.
    text += QString(42, u'-') + kLineEnd;
    for (const KeywordRow &row : selectedRows) {
        text += row.keyword + kLineEnd;
        // Each row takes two lines: the bare keyword, then the keyword with its percent and
        // appearance count separated by tabs. For example, a row "seo", "12%", "3" gives
        // "seo\r\nseo\t12%\t3\r\n".
        text += row.keyword + u'\t' + row.percent + u'\t' + row.appears + kLineEnd;
    }
    return text + exportFooter();
}

// Returns false on an empty or blank path, on a destination checkDestination rejects, or on any
// open, write or commit failure.
bool writeExportFile(const QString &path, const QString &text)
{
    // Renaming into place would replace a read-only file all the same.
    if (path.trimmed().isEmpty() || !qm::store::checkDestination(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // A short write cancels the save, so the target is not replaced.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // The commit is what puts the new file in place, and its result is the function's answer.
    return file.commit();
}

bool writeHarvestFile(const QString &path, HarvestFileKind kind,
                      const QList<KeywordEntry> &keywords,
                      const QList<qm::web::MetaEntry> &harvestTags, const QString &dateTimeText)
{
    const QString text = kind == HarvestFileKind::Keywords
                             ? keywordsFileText(keywords, dateTimeText)
                             : metatagsFileText(harvestTags, dateTimeText);
    return writeExportFile(path, text);
}

QString selectedKeywordsPath(const QString &path)
{
    // ".txt" is searched anywhere in the path. For example, "notes" becomes "notes.txt", while
    // "a.txt.bak" is kept as it is.
    return path.contains(QLatin1String(".txt")) ? path : path + QStringLiteral(".txt");
}

store::SaveResult exportSelectedKeywords(const QString &path, const QList<KeywordRow> &selectedRows,
                                         const QString &dateTimeText)
{
    // A failed write is reported as SaveError::Write with the "File wasn't saved." text, and
    // success returns a default SavedFile.
    const bool written = writeExportFile(selectedKeywordsPath(path),
                                         selectedKeywordsFileText(selectedRows, dateTimeText));
    if (!written)
        return qm::text::fail(store::SaveError::Write, exportFailedMessage());
    return store::SavedFile{};
}

QString exportStartFolder(HarvestFileKind kind, const QString &projectsFolder,
                          const QString &handOverFolder, const QString &programFolder)
{
    // This flag is passed as the second argument of folderExists and is true only for metatag
    // exports.
    const bool createProjects = kind == HarvestFileKind::Metatags;
    if (!qm::store::folderExists(projectsFolder, createProjects))
        return programFolder;
    // When the projects folder exists, the hand-over folder path is created and returned.
    // Otherwise the program folder is the start.
    qm::store::createFolderPath(handOverFolder);
    return handOverFolder;
}

// Returns seven kinds, one for each column named below and in that order.
store::ColumnKinds keywordDataColumns()
{
    using store::ColumnKind;
    // Keyword, Total appears in metatag, Total percent, Appears in metatag, Keyword density,
    // Percent in this metatag, Source.
    return {ColumnKind::Text,    ColumnKind::Number,  ColumnKind::Percent, ColumnKind::Number,
            ColumnKind::Percent, ColumnKind::Percent, ColumnKind::Text};
}

} // namespace qm::harvest
