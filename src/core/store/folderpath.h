#pragma once

#include <QString>

namespace qm::store {

// Whether the path (spaces at both ends ignored) names an existing folder. With `create`, a
// missing folder is made with its missing parents and the result is that of the making.
// A blank path is false and creates nothing.
bool folderExists(const QString &path, bool create);

// Makes the folder and every missing folder above it, part by part at "/". A path without
// any "/" has no parts and gives false; so does a part that cannot be made.
bool createFolderPath(const QString &path);

} // namespace qm::store
