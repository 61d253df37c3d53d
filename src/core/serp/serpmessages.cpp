#include "serpmessages.h"

#include <QLocale>

namespace qm::serp {

QString tooFewResultsMessage(int lastPage)
{
    // kept: the Spanish text is the one users know
    return QStringLiteral("La cantidad de páginas encontradas por Google") + kLineBreak +
           QStringLiteral("es menor que el total de rangos de búsqueda.") + kLineBreak +
           QStringLiteral("Inténtelo con valores menores a ") +
           QString::number(qint64(lastPage) * 10);
}

QString searchFailureMessage(qint64 collectedUrls, const QString &source,
                             const QString &description)
{
    return QStringLiteral("Error grave en proceso MainUrlSearch: en ") +
           QString::number(collectedUrls) + kLineBreak + source + u'\t' + description;
}

QString resultsFoundCaption(qint64 total)
{
    // Grouped in every locale: Qt's C locale would leave the separator out by default.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return QStringLiteral("Rankodex Analyzer Engine: ") + locale.toString(total) +
           QStringLiteral(" pages found.");
}

} // namespace qm::serp
