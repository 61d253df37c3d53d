#pragma once

#include "text/result.h"

#include <QString>

namespace qm::store {

enum class DestinationError
{
    NoFileName,
    FolderMissing,
    FolderNotAFolder,
    FolderReadOnly,
    IsAFolder,
    ReadOnly,
};

using DestinationCheck = qm::text::Result<qm::text::Done, DestinationError>;

// Whether a file can be saved at path; when not, a short reason that leaves the path to the
// caller ("its folder does not exist", "it is read-only"). Its folder must exist and be
// writable, and a file already there must be a writable file. Besides the system's answer, a
// file or folder that grants writing to no one is taken as read-only even for a user the system
// would let through (root): a save never replaces what its owner marked read-only.
DestinationCheck checkDestination(const QString &path);

} // namespace qm::store
