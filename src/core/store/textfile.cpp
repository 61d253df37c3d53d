/*
 * Saves a byte buffer to a path, checking the destination first and then writing through
 * QSaveFile, so the file changes only on a successful commit. Each failure's message names the
 * path.
 */
#include "textfile.h"

#include "filedestination.h"

#include <QSaveFile>

namespace qm::store {

SaveResult checkSaveDestination(const QString &path)
{
    // Only an empty name keeps its own kind; every other destination error becomes Destination.
    if (const DestinationCheck checked = checkDestination(path); !checked) {
        return qm::text::fail(checked.kind() == DestinationError::NoFileName
                                  ? SaveError::NoFileName
                                  : SaveError::Destination,
                              QStringLiteral("Cannot write %1: %2").arg(path, checked.errorText()));
    }
    return SavedFile{};
}

SaveResult saveTextFile(const QString &path, const QByteArray &contents)
{
    if (SaveResult checked = checkSaveDestination(path); !checked)
        return checked;
    QSaveFile file(path);
    // A short write fails the save, just as a failed open or commit does. An uncommitted QSaveFile
    // discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
        !file.commit()) {
        return qm::text::fail(SaveError::Write,
                              QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    return SavedFile{};
}

} // namespace qm::store
