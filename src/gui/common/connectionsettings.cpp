/*
 * Reads, checks and writes the proxy and crawl-store options as text values under one key of the
 * current user, and puts the proxy in force. Texts are trimmed both when read and when written.
 * Each problem function returns an empty string for acceptable text and otherwise a message for
 * the user.
 */
#include "gui/common/connectionsettings.h"

#include "store/registrystore.h"
#include "web/environmentproxy.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

namespace qm::gui {

namespace {

const QString kKey = QStringLiteral("Software\\Vandrel\\Quillomat\\Options");
const QString kProxy = QStringLiteral("Proxy");
const QString kCrawlStore = QStringLiteral("CrawlStore");

// The scheme is compared without regard to case.
bool isServerAddress(const QString &text)
{
    return text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

QString readText(const store::RegistryStore &registry, const QString &name)
{
    const QVariant value = registry.readValue(store::RegistryHive::CurrentUser, kKey, name);
    // A value of any type other than text reads as empty.
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

// The options are kept in clear, so an address that holds a password is refused.
QString noPasswordProblem(const QString &what, const QString &instead)
{
    return QStringLiteral("The %1's address may not hold a password, as the options are kept "
                          "in clear: %2.")
        .arg(what, instead);
}

} // namespace

QString readProxySetting(const store::RegistryStore &registry)
{
    return readText(registry, kProxy);
}

void writeProxySetting(const store::RegistryStore &registry, const QString &proxy)
{
    registry.writeValue(store::RegistryHive::CurrentUser, kKey, kProxy, proxy.trimmed());
}

QString proxySettingProblem(const QString &text)
{
    // Empty text means no proxy and is accepted.
    if (text.trimmed().isEmpty())
        return {};
    const QUrl proxy = web::proxyUrlFromText(text);
    if (!proxy.isValid())
        return QStringLiteral("The proxy is host:port, for example proxy.example:3128.");
    // A password in the proxy's address is refused, since the options are stored in clear.
    if (!proxy.password().isEmpty())
        return noPasswordProblem(QStringLiteral("proxy"),
                                 QStringLiteral("name a proxy that needs one in the http_proxy "
                                                "variable instead"));
    return {};
}

void useProxySetting(const QString &text)
{
    // Text that has a problem puts an empty QUrl in force rather than part of the text.
    web::setConfiguredProxy(proxySettingProblem(text).isEmpty() ? web::proxyUrlFromText(text)
                                                                : QUrl());
}

QString readCrawlStoreSetting(const store::RegistryStore &registry)
{
    return readText(registry, kCrawlStore);
}

void writeCrawlStoreSetting(const store::RegistryStore &registry, const QString &store)
{
    registry.writeValue(store::RegistryHive::CurrentUser, kKey, kCrawlStore, store.trimmed());
}

QString crawlStoreSettingProblem(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Anything that is not a postgres address must be an absolute file path; other schemes are
    // refused.
    if (!isServerAddress(trimmed)) {
        if (trimmed.contains(u"://"))
            return QStringLiteral("The crawl store is a file path or a "
                                  "postgresql://user@host:port/dbname address.");
        if (!QDir::isAbsolutePath(trimmed))
            return QStringLiteral("The crawl store's file is given by its full path.");
        return {};
    }
    // Strict mode refuses addresses that tolerant parsing would accept.
    const QUrl address(trimmed, QUrl::StrictMode);
    if (!address.isValid())
        return QStringLiteral("A crawl store on a server is named as "
                              "postgresql://user@host:port/dbname.");
    const QUrlQuery query(address);
    // A password is refused both in the userinfo and as a password query item.
    if (!address.password().isEmpty() || query.hasQueryItem(QStringLiteral("password")))
        return noPasswordProblem(QStringLiteral("crawl store"),
                                 QStringLiteral("give the server's password in ~/.pgpass or the "
                                                "PGPASSWORD variable"));
    return {};
}

} // namespace qm::gui
