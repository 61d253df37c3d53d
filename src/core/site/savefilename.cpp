#include "savefilename.h"

namespace qm::site {

QString proposedSaveFileName(const QString &siteUrl)
{
    const QString extension = QStringLiteral(".xlsx");
    const bool www = siteUrl.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
    const QString rest = www ? siteUrl.mid(4) : siteUrl;
    const qsizetype dot = rest.indexOf(u'.');
    if (dot < 0)
        return extension;
    return rest.left(dot) + extension;
}

} // namespace qm::site
