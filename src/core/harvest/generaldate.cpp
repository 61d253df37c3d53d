#include "generaldate.h"

#include <QRegularExpression>

namespace qm::harvest {

namespace {

// The locale's long time format without its time-zone field ("t", "tt", ...).
QString longTimeFormatWithoutZone(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zoneField(QStringLiteral("\\s*(?<!')\\bt+\\b(?!')\\s*"));
    format.replace(zoneField, QStringLiteral(" "));
    return format.trimmed();
}

} // namespace

QString generalDateText(const QDateTime &dateTime, const QLocale &locale)
{
    return locale.toString(dateTime.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(dateTime.time(), longTimeFormatWithoutZone(locale));
}

} // namespace qm::harvest
