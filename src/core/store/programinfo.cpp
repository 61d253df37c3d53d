#include "programinfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qm::store {

QString withTrailingSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString programFolder()
{
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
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

} // namespace qm::store
