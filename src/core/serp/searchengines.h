#pragma once

#include <QList>
#include <QString>

namespace qm::serp {

// One entry of the engine list: the results site to ask and its interface language.
struct SearchEngine
{
    QString caption;      // the site's domain name with a capital initial
    QString host;         // the site's host name
    QString languageCode; // passed as the query's interface language
};

// The environment variable whose address replaces every engine's base address, so an
// analysis can run against any server that serves the same results layout.
inline const QString kSerpBaseVariable = QStringLiteral("QUILLOMAT_SERP_BASE");

// The five engines in list order; index 0 is chosen when the analysis window opens.
const QList<SearchEngine> &searchEngines();

// True when index names an entry of the engine list.
bool isEngineIndex(int index);

// The address every query of the engine starts with: "http://", the host and "/".
// A non-empty override (else the environment variable above, when set) is used instead,
// with a "/" appended when it lacks one.
QString engineBaseAddress(int index, const QString &overrideAddress = QString());

} // namespace qm::serp
