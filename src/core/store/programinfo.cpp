#include "programinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm::store {

QString withTrailingSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString programFolder()
{
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

// The executable's folder is where the program's own files have always gone, and a build or
// a copied folder still works that way. An installed program lives in a folder its user
// cannot write (/usr/bin), where every save dialog would start in vain: there the user's
// documents folder takes its place. Only what is written or proposed moves; the registry's
// "InstallDir" and the read-only pictures keep naming the real program folder.
QString chooseUserFilesFolder(const QString &programFolder, bool programFolderWritable,
                              const QString &documentsFolder)
{
    return withTrailingSeparator(programFolderWritable ? programFolder : documentsFolder);
}

QString userFilesFolderFor(const QString &programFolder, const QString &documentsFolder)
{
    const QFileInfo folder(programFolder);
    const bool writable = folder.isDir() && folder.isWritable();
    const QString chosen = chooseUserFilesFolder(programFolder, writable, documentsFolder);
    if (!writable)
        QDir().mkpath(chosen);
    return chosen;
}

QString userFilesFolder()
{
    return userFilesFolderFor(programFolder(),
                              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString programDataFolderFor(const QString &programFolder, const QString &installedDataFromBin,
                             const QString &name)
{
    const QString besideExecutable = withTrailingSeparator(programFolder) + name;
    if (QFileInfo(besideExecutable).isDir())
        return withTrailingSeparator(besideExecutable);
    const QString installed =
        QDir::cleanPath(withTrailingSeparator(programFolder) + installedDataFromBin + u'/' + name);
    return withTrailingSeparator(installed);
}

QString programDataFolder(const QString &name)
{
    return programDataFolderFor(programFolder(), QStringLiteral(QUILLOMAT_DATA_FROM_BIN), name);
}

QString executableBaseName(const QString &executablePathOrName)
{
    return QFileInfo(executablePathOrName).completeBaseName();
}

QString invokedExecutableName()
{
    const QStringList arguments = QCoreApplication::arguments();
    const QString invoked = arguments.isEmpty() ? QString() : arguments.constFirst();
    return QFileInfo(invoked.isEmpty() ? QCoreApplication::applicationFilePath() : invoked)
        .fileName();
}

QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(QUILLOMAT_VERSION_MAJOR)
        .arg(QUILLOMAT_VERSION_MINOR)
        .arg(QUILLOMAT_VERSION_PATCH);
}

QString makerWebAddress()
{
    return QStringLiteral("http://www.vandrel.example/");
}

QString defaultUserAgent()
{
    return QStringLiteral("Quillomat/") + versionText() + QStringLiteral(" (+") +
           makerWebAddress() + u')';
}

} // namespace qm::store
