#include "storeaddress.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace qm::history {

namespace {

qm::text::Failure<StoreError> refused(const QString &why)
{
    return qm::text::fail(StoreError::CannotOpen,
                          QStringLiteral("cannot use the store's address: ") + why);
}

} // namespace

bool isServerAddress(const QString &text)
{
    return text.startsWith(u"postgresql://", Qt::CaseInsensitive) ||
           text.startsWith(u"postgres://", Qt::CaseInsensitive);
}

StoreResult<ServerAddress> parseServerAddress(const QString &text)
{
    if (!isServerAddress(text))
        return refused(QStringLiteral("it does not start with postgresql://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return refused(url.errorString());
    const QString passwordAdvice =
        QStringLiteral("a password is not taken on the command line or in settings; put it in "
                       "~/.pgpass (or name the file in PGPASSFILE)");
    const QString authority = url.authority(QUrl::FullyEncoded);
    if (!url.password().isEmpty() || authority.section(u'@', 0, -2).contains(u':'))
        return refused(passwordAdvice);

    ServerAddress address;
    address.user = url.userName();
    address.host = url.host();
    address.port = url.port(-1);
    // The path's leading slash is dropped, so "/crawls" gives "crawls" and an empty path gives an
    // empty name.
    address.database = url.path().mid(1);
    if (address.database.contains(u'/'))
        return refused(QStringLiteral("the database name holds a slash"));

    // Values go into libpq's key=value list: keep them to what cannot change its meaning.
    static const QRegularExpression plainKey(QStringLiteral("^[a-z_]+$"));
    static const QRegularExpression plainValue(QStringLiteral("^[^\\s'\"\\\\;=]*$"));
    QStringList options;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key.compare(u"password", Qt::CaseInsensitive) == 0)
            return refused(passwordAdvice);
        // Keys must be lower-case letters and underscores. Values may hold no whitespace, quote,
        // backslash, semicolon or equals sign. So "?sslmode=require" passes and becomes
        // "sslmode=require".
        if (!plainKey.match(key).hasMatch() || !plainValue.match(value).hasMatch())
            return refused(QStringLiteral("the parameter %1 cannot be used").arg(key));
        options.append(key + u'=' + value);
    }
    address.options = options.join(u';');
    return address;
}

} // namespace qm::history
