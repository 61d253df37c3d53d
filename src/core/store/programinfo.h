#pragma once

#include <QString>

namespace qm::store {

// The folder that holds the running executable, always ending with "/".
QString programFolder();

// The same rule for any folder: one "/" appended unless it already ends with one.
QString withTrailingSeparator(const QString &folder);

// Where the program writes its own files or proposes to save them (the export start folders,
// the fallback of the Lumbra hand-over, the "SERP Resume/" and "Pathomir/" data folders): the
// program folder while it can be written, else the user's documents folder, made when missing.
QString userFilesFolder();

// The same for given folders: `programFolder` when it is a folder that can be written, else
// `documentsFolder` (made with its parents when missing). Both results end with "/".
QString userFilesFolderFor(const QString &programFolder, const QString &documentsFolder);

// The decision alone, over the one fact it depends on.
QString chooseUserFilesFolder(const QString &programFolder, bool programFolderWritable,
                              const QString &documentsFolder);

// The folder read-only program files are read from: the build folder keeps them beside the
// executable; an installed program finds them in its data folder ("../share/quillomat/" from
// the executable's folder, so a copy of the whole installed tree works anywhere).
QString programDataFolder(const QString &name);

// The same for a given program folder and that folder's relative way to the installed data.
QString programDataFolderFor(const QString &programFolder, const QString &installedDataFromBin,
                             const QString &name);

// An executable's file name without its extension, from a name or a path:
// "/opt/q/harvena" -> "harvena", "Rankodex.exe" -> "Rankodex".
QString executableBaseName(const QString &executablePathOrName);

// The file name the program was started under (the first argument), not the file a link
// points to, so each linked name keeps its own persona.
QString invokedExecutableName();

// The program's version as "major.minor.revision" ("3.0.0").
QString versionText();

// The maker's web site, also where site owners learn who is visiting them. A placeholder under
// the reserved example domain until the maker's real address is filled in.
QString makerWebAddress();

// The name the program's fetches give in their User-Agent header unless the user sets another:
// "Quillomat/3.0.0 (+http://www.vandrel.example/)".
QString defaultUserAgent();

} // namespace qm::store
