#include "folderpath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace qm::store {

bool folderExists(const QString &path, bool create)
{
    const QString trimmed = path.trimmed();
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
