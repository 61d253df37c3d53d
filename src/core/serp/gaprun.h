#pragma once

#include "gapanalysis.h"
#include "web/politenesssettings.h"

#include <QObject>

namespace qm::web {
class PageFetcher;
struct FetchResult;
} // namespace qm::web

namespace qm::serp {

struct GapRunSettings
{
    QStringList terms;
    QStringList topAddresses; // in rank order
    QString ownAddress;
    web::PolitenessSettings politeness; // robots.txt obeyed unless told otherwise
    qint64 timeoutSeconds = 30;
    int parallel = 4;
};

// Fetches every top page and the user's page once, politely, reads each and works out the gap.
// A page that cannot be fetched (or answers 400 or more) is named with its reason.
class GapRun : public QObject
{
    Q_OBJECT
public:
    explicit GapRun(QObject *parent = nullptr);

    void start(const GapRunSettings &settings);
    const GapReport &report() const { return m_report; }

signals:
    void pageRead(qsizetype done, qsizetype total);
    void finished();

private:
    void onFetched(qsizetype index, const web::FetchResult &result);

    web::PageFetcher *m_fetcher;
    GapRunSettings m_settings;
    QList<GapPageInput> m_pages; // the top pages, then the user's
    qsizetype m_done = 0;
    GapReport m_report;
};

} // namespace qm::serp
