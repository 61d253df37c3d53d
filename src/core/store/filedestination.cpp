/*
 * Decides whether a path can take a saved file. The checks run in this order: a name is given, its
 * folder exists, the folder is a folder, the folder can be written, and then, only for a target
 * that already exists, the target is not a folder and can be written. The first failing check
 * picks the error and its reason; a target that does not exist yet passes once its folder does.
 */
#include "filedestination.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::store {

namespace {

// The system's answer, and the mode's own: some write bit must be set.
bool isWritablePath(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    // A stat that fails, for example on a missing path, counts as not writable.
    if (::stat(name.constData(), &status) != 0)
        return false;
    // A mode with no write bit refuses the path even for a user, such as root, whom access() would
    // let through.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(name.constData(), W_OK) == 0;
}

} // namespace

DestinationCheck checkDestination(const QString &path)
{
    using qm::text::fail;
    if (path.trimmed().isEmpty())
        return fail(DestinationError::NoFileName, QStringLiteral("no file name given"));
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return fail(DestinationError::FolderMissing, QStringLiteral("its folder does not exist"));
    if (!folder.isDir())
        return fail(DestinationError::FolderNotAFolder,
                    QStringLiteral("its folder is not a folder"));
    if (!isWritablePath(folder.absoluteFilePath()))
        return fail(DestinationError::FolderReadOnly,
                    QStringLiteral("its folder cannot be written"));
    if (!target.exists())
        return {};
    if (target.isDir())
        return fail(DestinationError::IsAFolder, QStringLiteral("it is a folder"));
    if (!isWritablePath(target.absoluteFilePath()))
        return fail(DestinationError::ReadOnly, QStringLiteral("it is read-only"));
    return {};
}

} // namespace qm::store
