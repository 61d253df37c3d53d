/*
 * Reads an audited run's report data from the store with default audit thresholds and writes it as
 * HTML to path. When reading or saving fails, it prints the reason to stderr after the command's
 * name and returns false.
 */
#include "reportfile.h"

#include "output.h"

#include "report/auditreport.h"

namespace qm::cli {

bool saveReportFile(const QString &command, const QString &path, history::CrawlStore &store,
                    qint64 run, qint64 older)
{
    const qm::report::AuditReportResult data =
        qm::report::readAuditReport(store, run, qm::audit::AuditThresholds(), older);
    if (!data) {
        printErrorLine(command + QStringLiteral(": no report: ") + data.errorText());
        return false;
    }
    if (const qm::store::SaveResult saved = qm::report::saveAuditReport(path, data.value());
        !saved) {
        printErrorLine(command + QStringLiteral(": could not save ") + path + QStringLiteral(": ") +
                       saved.errorText());
        return false;
    }
    return true;
}

} // namespace qm::cli
