#include "retryafter.h"

#include "politenesssettings.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace qm::web {

QDateTime parseHttpDate(const QByteArray &text)
{
    // Day and month names are English whatever the user's language.
    const QLocale c = QLocale::c();
    const QString simplified = QString::fromLatin1(text).simplified();
    static const QString kForms[] = {
        QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"),
        QStringLiteral("dddd, dd-MMM-yy HH:mm:ss 'GMT'"),
        QStringLiteral("ddd MMM d HH:mm:ss yyyy"),
    };
    for (const QString &form : kForms) {
        QDateTime date = c.toDateTime(simplified, form);
        if (!date.isValid())
            continue;
        // A two-digit year is in the century that puts it nearest to now.
        if (form.contains(u"yy") && !form.contains(u"yyyy") && date.date().year() < 1970)
            date = date.addYears(100);
        date.setTimeZone(QTimeZone::utc());
        return date;
    }
    return {};
}

qint64 retryAfterMs(const QByteArray &header, const QDateTime &nowUtc)
{
    constexpr qint64 kLongest = PolitenessSettings::kLongestRetryWaitMs;
    const QByteArray value = header.trimmed();
    if (value.isEmpty())
        return PolitenessSettings::kDefaultRetryWaitMs;
    if (std::all_of(value.cbegin(), value.cend(), [](char c) { return c >= '0' && c <= '9'; })) {
        // More digits than any wait we keep: the longest wait.
        if (value.size() > 6)
            return kLongest;
        return std::min(value.toLongLong() * 1000, kLongest);
    }
    const QDateTime date = parseHttpDate(value);
    if (!date.isValid())
        return PolitenessSettings::kDefaultRetryWaitMs;
    return std::clamp<qint64>(nowUtc.msecsTo(date), 0, kLongest);
}

} // namespace qm::web
