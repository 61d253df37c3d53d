/*
 * Holds the fixed list of engines and works out the base address a query is built on.
 * engineBaseAddress takes an explicit override first, then the environment variable named by
 * kSerpBaseVariable, and only then the chosen engine's host over http.
 */
#include "searchengines.h"

#include "text/textaffix.h"

#include <QtGlobal>

namespace qm::serp {

const QList<SearchEngine> &searchEngines()
{
    static const QList<SearchEngine> engines = {
        {QStringLiteral("Google.com"), QStringLiteral("www.google.com"), QStringLiteral("en")},
        {QStringLiteral("Google.co.uk"), QStringLiteral("www.google.co.uk"), QStringLiteral("en")},
        {QStringLiteral("Google.es"), QStringLiteral("www.google.es"), QStringLiteral("es")},
        {QStringLiteral("Google.com.mx"), QStringLiteral("www.google.com.mx"),
         QStringLiteral("es")},
        {QStringLiteral("Google.com.ar"), QStringLiteral("www.google.com.ar"),
         QStringLiteral("es")},
    };
    return engines;
}

bool isEngineIndex(int index)
{
    return index >= 0 && index < searchEngines().size();
}

QString engineBaseAddress(int index, const QString &overrideAddress)
{
    // A blank override counts as none, so the environment variable is consulted next.
    QString base = overrideAddress.trimmed();
    if (base.isEmpty())
        base = qEnvironmentVariable(qPrintable(kSerpBaseVariable)).trimmed();
    if (!base.isEmpty())
        return text::ensureAffix(base, QStringLiteral("/"), false);
    // An index outside the list falls back to the first engine.
    const int chosen = isEngineIndex(index) ? index : 0;
    return QStringLiteral("http://") + searchEngines().at(chosen).host + u'/';
}

} // namespace qm::serp
