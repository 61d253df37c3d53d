#include "gui/common/userprompts.h"
#include "gui/site/siteanalysiswindow.h"
#include "gui/site/sitehistory.h"
#include "gui/site/siterowmodel.h"
#include "history/crawlrecorder.h"
#include "history/crawlstore.h"
#include "history/runsettings.h"
#include "site/sitecrawl.h"
#include "store/recordingshell.h"
#include "support/loopbackserver.h"
#include "web/metatagstore.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;
using qm::gui::SiteAnalysisWindow;
using qm::testing::LoopbackServer;

namespace {

// Two levels of pages slow enough for a run to be stopped part-way.
void serveSite(LoopbackServer &server)
{
    const auto page = [&server](const QString &path, const QStringList &to) {
        QString body = u"<html><head><title>"_qs + path +
                       u"</title><meta name=\"description\" "
                       "content=\""_qs +
                       path + u"\"></head><body>"_qs;
        for (const QString &link : to)
            body += u"<a href=\""_qs + link + u"\">x</a>"_qs;
        qm::testing::ScriptedReply reply = qm::testing::ScriptedReply::html(body.toUtf8());
        reply.delayMs = 30;
        server.route(path, reply);
    };
    QStringList sections;
    for (int s = 1; s <= 4; ++s) {
        QStringList children;
        for (int p = 1; p <= 3; ++p) {
            children.append(u"/s%1/p%2"_qs.arg(s).arg(p));
            page(children.constLast(), {u"/"_qs});
        }
        sections.append(u"/s%1"_qs.arg(s));
        page(sections.constLast(), children);
    }
    page(u"/"_qs, sections);
}

site::SiteCrawlOptions standardOptions()
{
    site::SiteCrawlOptions options;
    options.mode = site::LinkMode::Standard;
    options.audit = true;
    options.parallelRequests = 2;
    return options;
}

// Crawls the site into the store, stopping after `stopAfter` pages (0: never).
void crawlInto(const QString &storePath, const QString &address, int stopAfter)
{
    web::MetaTagStore tags;
    site::SiteCrawl crawl(tags);
    history::CrawlStore store;
    QVERIFY(store.open(storePath));
    history::CrawlRecorder recorder(store, crawl);
    crawl.setOptions(standardOptions());
    QVERIFY(recorder.begin(history::runStart(address, crawl.options(), {})));
    QObject::connect(&crawl, &site::SiteCrawl::progress, &crawl, [&](int, int pagesDone) {
        if (stopAfter > 0 && pagesDone >= stopAfter && crawl.isRunning())
            crawl.stop();
    });
    QSignalSpy finished(&crawl, &site::SiteCrawl::finished);
    crawl.start(address);
    QVERIFY(finished.wait(30000));
}

site::SiteRows storedRows(const QString &storePath)
{
    history::CrawlStore store;
    if (!store.open(storePath))
        return {};
    const history::StoreResult<history::StoredCrawl> crawl = store.load(1);
    return crawl ? crawl->rows : site::SiteRows();
}

} // namespace

class TestResumeHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        qRegisterMetaType<qm::site::SiteRows>();
        gui::setMessageResponder([this](const gui::PromptRecord &record) {
            m_prompts.append(record.text);
            return int(gui::kAnswerOk);
        });
        serveSite(m_server);
    }

    // A stopped run is offered under History > Resume and goes on in the window: the window
    // and the store end with the rows of a run never stopped, also when a run that large
    // would have its stored rows read in slices on opening.
    void resumeFromHistory_data()
    {
        QTest::addColumn<qint64>("rowsReadAtOnce");
        QTest::newRow("rows read at once") << gui::SiteHistory::kRowsReadAtOnce;
        QTest::newRow("large run") << qint64(1);
    }
    void resumeFromHistory()
    {
        QFETCH(qint64, rowsReadAtOnce);
        const QString whole = m_dir.filePath(QStringLiteral("whole-%1.sqlite").arg(rowsReadAtOnce));
        const QString parted =
            m_dir.filePath(QStringLiteral("parted-%1.sqlite").arg(rowsReadAtOnce));
        crawlInto(whole, m_server.url(u"/"_qs), 0);
        crawlInto(parted, m_server.url(u"/"_qs), 4);
        const site::SiteRows wholeRows = storedRows(whole);
        QVERIFY(storedRows(parted).size() < wholeRows.size());

        web::MetaTagStore tags;
        SiteAnalysisWindow window(m_shell, tags, nullptr);
        gui::SiteHistory *history = gui::installSiteHistory(window, parted);
        history->setRowsReadAtOnce(rowsReadAtOnce);
        window.show();
        emit history->menu()->aboutToShow();
        auto *resume = history->menu()->findChild<QMenu *>(u"mnuResume"_qs);
        QVERIFY(resume);
        QCOMPARE(resume->actions().size(), 1);
        QCOMPARE(resume->actions().constFirst()->property("resumeRun").toLongLong(), 1);

        QSignalSpy ended(&window, &SiteAnalysisWindow::runEnded);
        const site::SiteRows storedPart = storedRows(parted);
        resume->actions().constFirst()->trigger();
        // The stored rows are all listed before the continued run adds its own.
        QCOMPARE(window.resultModel()->rows(), storedPart);
        QVERIFY(window.isRunning());
        QVERIFY(window.stopButton()->isEnabled());
        QVERIFY(ended.wait(30000));
        QCOMPARE(window.resultModel()->rows(), wholeRows);
        QCOMPARE(storedRows(parted), wholeRows);
        QCOMPARE(history->shownRun(), 1);

        // Finished now: no longer offered.
        emit history->menu()->aboutToShow();
        QVERIFY(!history->menu()->findChild<QMenu *>(u"mnuResume"_qs));
        QVERIFY2(m_prompts.filter(u"cannot go on"_qs).isEmpty(), qPrintable(m_prompts.join(u'\n')));
    }

private:
    LoopbackServer m_server;
    QTemporaryDir m_dir;
    store::RecordingShell m_shell;
    QStringList m_prompts;
};

QTEST_MAIN(TestResumeHistory)
#include "test_resumehistory.moc"
