#include "programinfo.h"

#include <QCoreApplication>

namespace qm::store {

QString withTrailingSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString programFolder()
{
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(QUILLOMAT_VERSION_MAJOR)
        .arg(QUILLOMAT_VERSION_MINOR)
        .arg(QUILLOMAT_VERSION_PATCH);
}

} // namespace qm::store
