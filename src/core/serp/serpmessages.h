#pragma once

#include "text/messagebox.h"

#include <QString>

namespace qm::serp {

// A message for the user: its text, the kind of message box and its title (empty: the
// application's title).
struct SerpMessage
{
    QString text;
    text::MessageKind kind = text::MessageKind::Information;
    QString title;

    friend bool operator==(const SerpMessage &, const SerpMessage &) = default;
};

inline const QString kLineBreak = QStringLiteral("\r\n");
inline const QString kAnalysisCaption = QStringLiteral("Rankodex Analyzer Engine.");
inline const QString kInputErrorTitle = QStringLiteral("LOOP");

// kept: these texts stand as users know them, spelling and the Spanish ones included
namespace messages {
inline const QString kMissingPhrase = QStringLiteral("Enter a value in the page adress box");
inline const QString kMissingRange = QStringLiteral("Enter a range of pages for evaluation.");
inline const QString kMissingTerm = QStringLiteral("Enter at least a word for evaluation");
inline const QString kInvalidRange = QStringLiteral("Invalid range values.");
inline const QString kRangeTooWide = QStringLiteral("Search parameters can not be higher than") +
                                     kLineBreak + QStringLiteral("10 pages per range");
inline const QString kBlankTerm =
    QStringLiteral("No empty line is valid in the Add Word/Phrase field.");
inline const QString kTermTyping = QStringLiteral("Error on typing value.");
inline const QString kRangeTyping = QStringLiteral("Error on typing the page range.");
inline const QString kNoResults = QStringLiteral("Google no encontró ningún resultado.") +
                                  kLineBreak + QStringLiteral("La operacion se cancelará.");
inline const QString kCollected = QStringLiteral("The data have been colected.");
inline const QString kInvalidUrls = QStringLiteral("Some invalid Urls have been found.");
} // namespace messages

// The message for a total of results below what the range asks: lastPage × 10 is offered.
QString tooFewResultsMessage(int lastPage);

// The message for a results page whose total cannot be read.
QString searchFailureMessage(qint64 collectedUrls, const QString &source,
                             const QString &description);

// "Rankodex Analyzer Engine: 1,234 pages found." (digit grouping of the user's locale).
QString resultsFoundCaption(qint64 total);

} // namespace qm::serp
