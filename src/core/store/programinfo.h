#pragma once

#include <QString>

namespace qm::store {

// The folder that holds the running executable, always ending with "/".
QString programFolder();

// The same rule for any folder: one "/" appended unless it already ends with one.
QString withTrailingSeparator(const QString &folder);

// The program's version as "major.minor.revision" ("3.0.0").
QString versionText();

} // namespace qm::store
