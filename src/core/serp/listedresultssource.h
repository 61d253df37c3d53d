#pragma once

#include "resultlinks.h"
#include "resultspagesource.h"

#include <QList>

namespace qm::serp {

// Results pages made from results read elsewhere (saved results pages, a list from a rank
// tracker): each load answers with the results at the positions the query address asks for
// ("start" and "num", ten by default), laid out as the analysis reads a results page, and the
// number of results held as the page's total. Nothing is requested from any engine.
class ListedResultsSource : public ResultsPageSource
{
    Q_OBJECT
public:
    explicit ListedResultsSource(QList<ResultLink> results, QObject *parent = nullptr);

    void load(const QString &address) override;
    void stop() override { ++m_generation; }

    // The elements the page at address gives.
    web::DocumentElements elementsFor(const QString &address) const;

private:
    QList<ResultLink> m_results;
    int m_generation = 0;
};

} // namespace qm::serp
