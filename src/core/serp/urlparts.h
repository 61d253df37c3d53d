#pragma once

#include <QString>
#include <QStringList>

namespace qm::serp {

// The counts of one term in the parts of one result address (host and path, no scheme).
struct UrlPartCount
{
    qint64 occurrences = 0; // in the whole address text
    qint64 domain = 0;      // domain labels that contain the term
    qint64 directory = 0;   // directory pieces that contain the term
    qint64 pageName = 0;    // 1 when the page name contains the term
    bool hasSubdomain = false;
    qint64 subdomain = 0; // 1 when the subdomain contains the term

    friend bool operator==(const UrlPartCount &, const UrlPartCount &) = default;
};

// How an address splits into the parts that are counted.
struct UrlParts
{
    QString host;              // before the first "/" (the whole address when it has none)
    QString prefix;            // "www." when the address starts with it in any case, else empty
    QString bareHost;          // the host without that prefix
    bool hasSubdomain = false; // three labels or more, the third exactly three characters long
    QStringList domainLabels;
    QStringList directoryPieces; // between the first and the last "/"
    QString pageName;            // after the last "/"
};

// An http or https scheme in front of the host is passed over.
UrlParts splitUrlParts(const QString &address);

// Counts one term in the parts of an address; letters compared as cs says.
UrlPartCount countUrlParts(const QString &address, const QString &term, Qt::CaseSensitivity cs);

// The words of the address's subdomain label ("-" and "_" read as blanks, split at single
// blanks); 0 when it has no subdomain.
qint64 subdomainWordCount(const QString &address);

} // namespace qm::serp
