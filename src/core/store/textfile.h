#pragma once

#include "saveresult.h"

#include <QByteArray>
#include <QString>

namespace qm::store {

// Writes a whole text file (a report) under a temporary name and renames it into place, so a
// failed save leaves the old file as it was.
SaveResult saveTextFile(const QString &path, const QByteArray &contents);

// Whether a file can be saved at path (see checkDestination), as a save's result: the failure
// names the path.
SaveResult checkSaveDestination(const QString &path);

} // namespace qm::store
