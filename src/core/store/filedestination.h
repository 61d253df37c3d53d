#pragma once

#include <QString>

#include <optional>

namespace qm::store {

// Why a file could not be saved at path (a short reason that leaves the path to the caller:
// "its folder does not exist", "it is read-only"), or nothing when it can: its folder must exist
// and be writable, and a file already there must be a writable file. Besides the system's answer,
// a file or folder that grants writing to no one is taken as read-only even for a user the
// system would let through (root): a save never replaces what its owner marked read-only.
std::optional<QString> destinationProblem(const QString &path);

} // namespace qm::store
