#include "folderpath.h"

#include "text/textsearch.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace qm::store {

bool folderExists(const QString &path, bool create)
{
    // Only spaces are blanks: a line break or tab is part of a folder's name here.
    const QString trimmed = text::trimBlanks(path).toString();
    if (trimmed.isEmpty())
        return false;
    if (QFileInfo(trimmed).isDir())
        return true;
    return create && createFolderPath(trimmed);
}

bool createFolderPath(const QString &path)
{
    QString folder = path;
    if (folder.endsWith(u'/'))
        folder.chop(1);
    if (!folder.contains(u'/'))
        return false;
    QString built;
    for (const QString &part : folder.split(u'/')) {
        built += part + u'/';
        if (!QFileInfo(built).isDir() && !QDir().mkdir(built))
            return false;
    }
    return true;
}

} // namespace qm::store
