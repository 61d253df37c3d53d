#include "workbookreader.h"

#include <QJsonDocument>
#include <QProcess>

namespace qm::testing {

QJsonObject readWorkbook(const QString &path, QString *error)
{
    QProcess python;
    python.start(QStringLiteral(QUILLOMAT_PYTHON),
                 {QStringLiteral(QUILLOMAT_READ_WORKBOOK_SCRIPT), path});
    const bool done = python.waitForFinished(60000);
    const QByteArray output = python.readAllStandardOutput();
    if (!done || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(output).object();
}

} // namespace qm::testing
