#pragma once

#include "saveresult.h"

#include <QByteArray>
#include <QString>

namespace qm::store {

// Writes a whole text file (a report) under a temporary name and renames it into place, so a
// failed save leaves the old file as it was.
SaveResult saveTextFile(const QString &path, const QByteArray &contents);

} // namespace qm::store
