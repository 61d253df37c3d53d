#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace qm::harvest {

// A date and time in the locale's general form: the short date, a blank, the long time
// (without a time zone, which the general form does not show).
QString generalDateText(const QDateTime &dateTime, const QLocale &locale = QLocale());

} // namespace qm::harvest
