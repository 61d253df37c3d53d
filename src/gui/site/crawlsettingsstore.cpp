/*
 * Saves and loads the crawl settings as values under one registry key and keeps secrets in a
 * process-wide static instead. Saving records the full header and cookie lists in that static,
 * drops secret header lines, and writes every list as a compact JSON array. Loading falls back to
 * defaults for missing or mistyped values. It restores the session's header lines only when the
 * registry still holds the same non-secret headers. forgetCrawlSecrets empties the static.
 */
#include "gui/site/crawlsettingsstore.h"

#include "store/registrystore.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qm::gui {

namespace {

const QString kKey = QStringLiteral("Software\\Vandrel\\Quillomat\\Site Analysis\\Crawl Settings");
const QString kDepth = QStringLiteral("Depth");
const QString kInclude = QStringLiteral("Include");
const QString kExclude = QStringLiteral("Exclude");
const QString kSubdomains = QStringLiteral("Subdomains");
const QString kHeaders = QStringLiteral("Headers");
const QString kAuthUser = QStringLiteral("AuthUser");
const QString kRunScripts = QStringLiteral("runScripts");

// What this process keeps and the registry does not.
struct SessionSecrets
{
    QStringList headers; // every line as saved, secret or not, in its order
    QStringList cookies;
};

QStringList withoutSecrets(QStringList headers)
{
    headers.removeIf(isSecretHeaderLine);
    return headers;
}

SessionSecrets &sessionSecrets()
{
    // A function-local static: built on first use and kept until the program ends.
    static SessionSecrets secrets;
    return secrets;
}

// Lists are kept as one JSON array each: the registry would read a line such as "1.5" as a
// number and round it.
QString listText(const QStringList &lines)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(lines)).toJson(QJsonDocument::Compact));
}

QStringList listFrom(const QVariant &value)
{
    QStringList lines;
    // A missing value or text that is not a JSON array gives an empty array, so the list comes
    // back empty; entries that are not strings are skipped.
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
    for (const QJsonValue &line : document.array()) {
        if (line.isString())
            lines.append(line.toString());
    }
    return lines;
}

} // namespace

CrawlSettings loadCrawlSettings(const store::RegistryStore &registry)
{
    const auto read = [&](const QString &name) {
        return registry.readValue(store::RegistryHive::CurrentUser, kKey, name);
    };
    const auto flag = [&](const QString &name) {
        const QVariant value = read(name);
        // True only for a nonzero integer; a missing value or any other type reads as false.
        return value.typeId() == QMetaType::Int && value.toInt() != 0;
    };
    CrawlSettings settings;
    const QVariant depth = read(kDepth);
    // A missing, non-integer or negative depth leaves the default.
    if (depth.typeId() == QMetaType::Int && depth.toInt() >= 0)
        settings.depth = depth.toInt();
    settings.include = listFrom(read(kInclude));
    settings.exclude = listFrom(read(kExclude));
    settings.subdomains = flag(kSubdomains);
    // The lines saved in this process, when the registry still holds what they were saved as.
    const SessionSecrets &secrets = sessionSecrets();
    settings.headers = withoutSecrets(listFrom(read(kHeaders)));
    // Example: the session holds ["Accept: x", "Authorization: y"] and the registry holds
    // ["Accept: x"]. The two match once secrets are removed, so the full list with its
    // Authorization line comes back. If the registry holds something else, only the registry's
    // lines are used.
    if (withoutSecrets(secrets.headers) == settings.headers)
        settings.headers = secrets.headers;
    // Cookies come only from this process, so they are empty after a start.
    settings.cookies = secrets.cookies;
    // value(0) gives an empty user name when the stored array is empty or missing.
    settings.authUser = listFrom(read(kAuthUser)).value(0);
    settings.runScripts = flag(kRunScripts);
    return settings;
}

void saveCrawlSettings(const store::RegistryStore &registry, const CrawlSettings &settings)
{
    const auto write = [&](const QString &name, const QVariant &value) {
        registry.writeValue(store::RegistryHive::CurrentUser, kKey, name, value);
    };
    // The full lists, secrets included, are kept in the session before the non-secret part goes to
    // the registry.
    sessionSecrets() = {settings.headers, settings.cookies};
    write(kDepth, settings.depth);
    write(kInclude, listText(settings.include));
    write(kExclude, listText(settings.exclude));
    write(kSubdomains, settings.subdomains ? 1 : 0);
    write(kHeaders, listText(withoutSecrets(settings.headers)));
    // Wrapped in a one-element array so the user name is stored as text, like the other lists.
    write(kAuthUser, listText({settings.authUser}));
    write(kRunScripts, settings.runScripts ? 1 : 0);
}

void forgetCrawlSecrets()
{
    sessionSecrets() = {};
}

} // namespace qm::gui
