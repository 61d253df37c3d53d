#pragma once

#include <QString>

namespace qm::store {

// The folder that holds the running executable, always ending with "/".
QString programFolder();

// The same rule for any folder: one "/" appended unless it already ends with one.
QString withTrailingSeparator(const QString &folder);

// An executable's file name without its extension, from a name or a path:
// "/opt/q/harvena" -> "harvena", "Rankodex.exe" -> "Rankodex".
QString executableBaseName(const QString &executablePathOrName);

// The file name the program was started under (the first argument), not the file a link
// points to, so each linked name keeps its own persona.
QString invokedExecutableName();

// The program's version as "major.minor.revision" ("3.0.0").
QString versionText();

} // namespace qm::store
