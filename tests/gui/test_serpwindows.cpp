#include "browser/engineenvironment.h"
#include "gui/common/appsession.h"
#include "gui/common/flatcombobox.h"
#include "gui/common/gridcolumnfit.h"
#include "gui/common/userprompts.h"
#include "gui/common/windowplacement.h"
#include "gui/serp/resultsetwindow.h"
#include "gui/serp/resumechart.h"
#include "gui/serp/resumewindow.h"
#include "gui/serp/serpanalysis.h"
#include "gui/serp/serpanalysiswindow.h"
#include "gui/serp/serpgridmodel.h"
#include "gui/serp/serpsave.h"
#include "gui/serp/serpstatustext.h"
#include "gui/shell/browserpane.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/twips.h"
#include "serp/searchengines.h"
#include "serp/serpmessages.h"
#include "serp/serprun.h"
#include "store/recordingshell.h"
#include "store/registrystore.h"
#include "support/resultspageserver.h"
#include "support/workbookreader.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace qm;
using qm::gui::PromptRecord;
using qm::testing::ResultsPageServer;

namespace {

QStringList columnTexts(const serp::GridRows &rows, int column)
{
    QStringList texts;
    for (const serp::GridRow &row : rows)
        texts.append(row.cells.value(column));
    return texts;
}

QStringList numbers(std::initializer_list<int> values)
{
    QStringList texts;
    for (int value : values)
        texts.append(QString::number(value));
    return texts;
}

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Rows of empty cells at the end are not part of a sheet.
QList<QStringList> withoutTrailingEmptyRows(QList<QStringList> rows)
{
    while (!rows.isEmpty() && std::all_of(rows.last().cbegin(), rows.last().cend(),
                                          [](const QString &cell) { return cell.isEmpty(); }))
        rows.removeLast();
    return rows;
}

// The first sheet's rows as texts, numbers written back the way the grid shows them.
QList<QStringList> workbookTexts(const QJsonObject &book)
{
    QList<QStringList> rows;
    if (book.isEmpty())
        return rows;
    for (const QJsonValue &row : book.begin().value().toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray()) {
            if (cell.isDouble())
                cells.append(QString::number(cell.toDouble()));
            else
                cells.append(cell.toString());
        }
        rows.append(cells);
    }
    return withoutTrailingEmptyRows(rows);
}

QList<QStringList> gridTextsPadded(const serp::GridRows &rows)
{
    QList<QStringList> texts;
    for (const serp::GridRow &row : rows) {
        QStringList cells = row.cells;
        for (QString &cell : cells)
            cell.replace(u',', u'.');
        texts.append(cells);
    }
    return withoutTrailingEmptyRows(texts);
}

} // namespace

class TestSerpWindows : public QObject
{
    Q_OBJECT

    ResultsPageServer engine;
    store::RecordingShell shell;
    std::unique_ptr<store::RegistryStore> registry;
    std::unique_ptr<gui::MainWindow> main;
    gui::SerpAnalysis *analysis = nullptr;
    QList<PromptRecord> prompts;
    QList<PromptRecord> saveDialogs;
    QString savePath;
    QStringList results;
    QTemporaryDir folder;

    gui::SerpAnalysisWindow *window() const { return analysis->analysisWindow(); }

    void serveResults(const QString &total, int delayMs = 0)
    {
        results.clear();
        for (int n = 1; n <= 10; ++n) {
            const QString path = QStringLiteral("/r%1/shoe-%1.html").arg(n);
            engine.routePage(path, ResultsPageServer::sampleResultPage(n), delayMs);
            results.append(engine.resultAddress(path));
        }
        engine.setResults(results, total);
    }

    // Types into the window as a user does: the phrase, the terms with Enter, the ranges with
    // Enter in From and To.
    void typeInput(const QString &phrase, const QStringList &terms,
                   const QList<serp::SerpRange> &ranges)
    {
        gui::SerpAnalysisWindow *w = window();
        w->phraseBox()->setText(phrase);
        for (const QString &term : terms) {
            QTest::keyClicks(w->termBox(), term);
            QTest::keyClick(w->termBox(), Qt::Key_Return);
        }
        for (const serp::SerpRange &range : ranges) {
            QTest::keyClicks(w->fromBox(), QString::number(range.from));
            QTest::keyClick(w->fromBox(), Qt::Key_Return);
            QTest::keyClicks(w->toBox(), QString::number(range.to));
            QTest::keyClick(w->toBox(), Qt::Key_Return);
        }
    }

    QStringList promptTexts() const
    {
        QStringList texts;
        for (const PromptRecord &prompt : prompts)
            texts.append(prompt.text);
        return texts;
    }

    // Presses Run and waits until the Run has shown everything it shows.
    bool runAndWaitForEnd()
    {
        QSignalSpy ended(analysis, &gui::SerpAnalysis::runEnded);
        window()->runButton()->click();
        return QTest::qWaitFor(
            [&] {
                if (analysis->resumeWindow() && analysis->resumeWindow()->isVisible())
                    analysis->resumeWindow()->close();
                return !ended.isEmpty();
            },
            60000);
    }

    static void shoot(QWidget *widget, const QString &name)
    {
        const QString shots = qEnvironmentVariable("QUILLOMAT_SHOTS");
        if (shots.isEmpty())
            return;
        QDir().mkpath(shots);
        widget->grab().save(shots + u'/' + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(folder.isValid());
        engine.server().routeHtml(QStringLiteral("/start"),
                                  "<html><head><title>Start</title></head><body>s</body></html>");
        qputenv("QUILLOMAT_START_PAGE", engine.server().url(QStringLiteral("/start")).toUtf8());
        qputenv(qPrintable(serp::kSerpBaseVariable), engine.baseAddress().toUtf8());
        // The loopback engine needs no pace between its results pages.
        qm::harvest::HarvestSettings settings = qm::gui::AppSession::instance().harvestSettings();
        settings.serpPaceSeconds = 0;
        qm::gui::AppSession::instance().setHarvestSettings(settings);
        gui::setMessageResponder([this](const PromptRecord &prompt) {
            prompts.append(prompt);
            return int(gui::kAnswerOk);
        });
        gui::setSaveDialogResponder([this](const PromptRecord &prompt) {
            saveDialogs.append(prompt);
            return savePath;
        });
        // The registry lives on in the build tree between runs: each run starts without the
        // windows' kept places, as a first start does.
        registry = std::make_unique<store::RegistryStore>();
        QFile::remove(registry->hiveFilePath(store::RegistryHive::CurrentUser));
        main = std::make_unique<gui::MainWindow>(shell, *registry);
        analysis = gui::installSerpAnalysis(*main, shell);
        main->startUp();
        QVERIFY(QTest::qWaitFor([this] { return main->browserReady(); }, 60000));
    }

    void init()
    {
        prompts.clear();
        saveDialogs.clear();
        shell.clear();
        gui::AppSession::instance().setHarvestSettings(harvest::HarvestSettings());
        main->rankodexAction()->trigger();
        QVERIFY(window());
        QVERIFY(window()->isVisible());
    }

    void cleanup()
    {
        for (QWidget *open : {static_cast<QWidget *>(analysis->resumeWindow()),
                              static_cast<QWidget *>(analysis->resultSetWindow()),
                              static_cast<QWidget *>(analysis->analysisWindow())}) {
            if (open)
                open->close();
        }
        QVERIFY(QTest::qWaitFor([this] { return !analysis->analysisWindow(); }, 5000));
    }

    void cleanupTestCase()
    {
        main->close();
        main.reset();
        gui::setMessageResponder({});
        gui::setSaveDialogResponder({});
    }

    void windowOpensWithItsDefaults()
    {
        gui::SerpAnalysisWindow *w = window();
        QCOMPARE(w->objectName(), QStringLiteral("frmLoop"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Rankodex Analyzer Engine."));
        QCOMPARE(w->engineBox()->count(), 5);
        QCOMPARE(w->engineBox()->currentIndex(), 0);
        QCOMPARE(w->timeoutLabel()->text(), QStringLiteral("10"));
        QVERIFY(w->runButton()->isVisible());
        QCOMPARE(w->cancelButton()->geometry(), w->runButton()->geometry());
        QVERIFY(!w->cancelButton()->isEnabled());
        QCOMPARE(w->caseBox()->text(), QStringLiteral("Case &Sensitive :"));
        for (const char *name :
             {"cbofinder", "Direccion1", "ChkCfg(0)", "TexPalabraK", "List1", "desdeTxt", "finTxt",
              "List2", "List3", "List4", "List5", "tmOut", "cmdRun", "Cmd", "Label9"})
            QVERIFY2(w->findChild<QWidget *>(QString::fromLatin1(name)), name);

        // Opened in the middle of the screen.
        const QRect screen = w->screen()->availableGeometry();
        QVERIFY((w->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
        // The time-out's caption reads on one line, whole, with its value under it; the
        // elapsed time is on a line of its own.
        QLabel *caption = w->timeoutCaption();
        QCOMPARE(caption->text(), QStringLiteral("Requested Timeout (Sec.):"));
        QVERIFY(!caption->wordWrap());
        QVERIFY(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()));
        QVERIFY(caption->height() < 2 * caption->fontMetrics().lineSpacing());
        QVERIFY(caption->geometry().right() < w->centralWidget()->width());
        const QRect value = w->timeoutLabel()->geometry();
        QVERIFY(value.top() >= caption->geometry().bottom());
        QCOMPARE(value.left(), caption->geometry().left());
        const QRect elapsed = w->elapsedCaption()->geometry();
        QVERIFY(elapsed.top() > value.bottom() || elapsed.bottom() < value.top());
        QVERIFY(!value.intersects(w->elapsedLabel()->geometry()));
        for (QWidget *other :
             w->centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other != caption && other->isVisibleTo(w) && other != w->statusLabel())
                QVERIFY2(
                    !other->geometry().intersects(caption->geometry()),
                    qPrintable(other->objectName() + u' ' + other->property("text").toString()));
        }

        // The options' OK hands its time-out over; a window opened afresh starts from 10.
        gui::AppSession::instance().setSerpTimeoutText(QStringLiteral("25"));
        QCOMPARE(w->timeoutLabel()->text(), QStringLiteral("25"));
        QCOMPARE(w->timeoutSeconds(), 25);
        w->close();
        QVERIFY(QTest::qWaitFor([this] { return !analysis->analysisWindow(); }, 5000));
        main->rankodexAction()->trigger();
        QCOMPARE(window()->timeoutLabel()->text(), QStringLiteral("10"));
    }

    void typingErrors_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("boxAfter");
        // "from to" fills both range boxes and presses Enter in each.
        QTest::newRow("empty term")
            << "TexPalabraK" << QString() << "Error on typing value." << 16 << "LOOP" << QString();
        QTest::newRow("equal range ends") << "range"
                                          << "5 5"
                                          << "Error on typing the page range." << 16 << "LOOP"
                                          << "5";
        QTest::newRow("To below From") << "range"
                                       << "7 2"
                                       << "Error on typing the page range." << 16 << "LOOP"
                                       << "7";
        QTest::newRow("letter in From") << "desdeTxt"
                                        << "1a"
                                        << "It must enter single numbers" << 64 << QString() << "1";
        QTest::newRow("letter in To")
            << "finTxt"
            << "x"
            << "It must enter single numbers" << 64 << QString() << QString();
    }

    void typingErrors()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        QFETCH(QString, boxAfter);
        gui::SerpAnalysisWindow *w = window();
        QLineEdit *edited = nullptr;
        if (box == u"range") {
            const QStringList ends = typed.split(u' ');
            QTest::keyClicks(w->fromBox(), ends.at(0));
            QTest::keyClick(w->fromBox(), Qt::Key_Return);
            QTest::keyClicks(w->toBox(), ends.at(1));
            QTest::keyClick(w->toBox(), Qt::Key_Return);
            edited = w->fromBox();
        } else if (box == u"TexPalabraK") {
            edited = w->termBox();
            QTest::keyClick(edited, Qt::Key_Return);
        } else {
            edited = w->findChild<QLineEdit *>(box);
            QTest::keyClicks(edited, typed);
        }
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts.first().text, message);
        QCOMPARE(prompts.first().buttonsValue, buttons);
        QCOMPARE(prompts.first().title, title);
        QCOMPARE(edited->text(), boxAfter);
        QCOMPARE(w->termList()->count(), 0);
        QCOMPARE(w->fromList()->count(), 0);
        QCOMPARE(w->toList()->count(), 0);
    }

    void listsTakeAndLoseEntries()
    {
        gui::SerpAnalysisWindow *w = window();
        typeInput(QString(), {QStringLiteral("seo"), QStringLiteral("seo"), QStringLiteral(" a ")},
                  {{0, 1}, {3, 14}, {5, 7}});
        QVERIFY(prompts.isEmpty());
        // Repeats and blanks are accepted as typed; the boxes are emptied.
        QCOMPARE(
            listTexts(w->termList()),
            (QStringList{QStringLiteral("seo"), QStringLiteral("seo"), QStringLiteral(" a ")}));
        QCOMPARE(listTexts(w->fromList()), numbers({0, 3, 5}));
        QCOMPARE(listTexts(w->toList()), numbers({1, 14, 7}));
        QVERIFY(w->termBox()->text().isEmpty());
        QVERIFY(w->toBox()->text().isEmpty());

        w->termList()->setCurrentRow(0);
        QTest::keyClick(w->termList(), Qt::Key_Delete);
        QCOMPARE(listTexts(w->termList()),
                 (QStringList{QStringLiteral("seo"), QStringLiteral(" a ")}));
        w->fromList()->setCurrentRow(1);
        QTest::keyClick(w->fromList(), Qt::Key_Delete);
        QCOMPARE(listTexts(w->fromList()), numbers({0, 5}));
        QCOMPARE(listTexts(w->toList()), numbers({1, 7}));
        // Nothing selected: Delete removes nothing.
        w->fromList()->clearSelection();
        QTest::keyClick(w->fromList(), Qt::Key_Delete);
        QCOMPARE(w->fromList()->count(), 2);
    }

    void refusedRuns_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QList<serp::SerpRange>>("ranges");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("enter"); // Enter in the phrase instead of the Run button
        const QStringList shoe{QStringLiteral("shoe")};
        const QList<serp::SerpRange> first{{0, 1}};
        QTest::newRow("nothing typed") << QString() << QStringList() << QList<serp::SerpRange>()
                                       << serp::messages::kMissingPhrase << false;
        QTest::newRow("no term, Enter in the phrase")
            << "red shoes" << QStringList() << first << serp::messages::kMissingTerm << true;
        QTest::newRow("blank phrase")
            << "   " << shoe << first << serp::messages::kMissingPhrase << false;
        QTest::newRow("no range") << "red shoes" << shoe << QList<serp::SerpRange>()
                                  << serp::messages::kMissingRange << false;
        QTest::newRow("no term") << "red shoes" << QStringList() << first
                                 << serp::messages::kMissingTerm << false;
        QTest::newRow("eleven pages") << "red shoes" << shoe << QList<serp::SerpRange>{{3, 14}}
                                      << serp::messages::kRangeTooWide << false;
        QTest::newRow("blank term") << "red shoes" << QStringList{QStringLiteral("   ")} << first
                                    << serp::messages::kBlankTerm << false;
    }

    void refusedRuns()
    {
        QFETCH(QString, phrase);
        QFETCH(QStringList, terms);
        QFETCH(QList<serp::SerpRange>, ranges);
        QFETCH(QString, message);
        QFETCH(bool, enter);
        const int searches = engine.searchHits();
        typeInput(phrase, terms, ranges);
        QVERIFY(prompts.isEmpty());
        if (enter)
            QTest::keyClick(window()->phraseBox(), Qt::Key_Return);
        else
            window()->runButton()->click();
        QCOMPARE(promptTexts(), QStringList{message});
        QCOMPARE(prompts.first().buttonsValue, 64);
        QVERIFY(!analysis->running());
        QVERIFY(window()->runButton()->isVisible());
        QVERIFY(main->isEnabled());
        QCOMPARE(engine.searchHits(), searches);
    }

    void fitGridColumnKeepsTheRow_data()
    {
        QTest::addColumn<int>("currentRow"); // -1: no cell current
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("characters"); // of the column's longest text, heading included
        QTest::addColumn<int>("rowAfter");
        QTest::newRow("body cell longest") << 2 << 1 << 12 << 2;
        QTest::newRow("heading longest") << 1 << 0 << 22 << 1;
        QTest::newRow("no cell current") << -1 << 2 << 3 << 0;
        QTest::newRow("last row current") << 3 << 2 << 3 << 3;
    }

    void fitGridColumnKeepsTheRow()
    {
        QFETCH(int, currentRow);
        QFETCH(int, column);
        QFETCH(int, characters);
        QFETCH(int, rowAfter);
        QStandardItemModel model(4, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("In Description Metatag"),
                                         QStringLiteral("(%)"), QStringLiteral("abc")});
        model.setItem(0, 0, new QStandardItem(QStringLiteral("shoe")));
        model.setItem(2, 1, new QStandardItem(QStringLiteral("123456789012")));
        model.setItem(1, 2, new QStandardItem(QStringLiteral("ab")));
        QTableView grid;
        grid.setModel(&model);
        grid.resize(120, 80);
        grid.show();
        if (currentRow >= 0)
            grid.setCurrentIndex(model.index(currentRow, 0));
        grid.selectionModel()->select(model.index(3, 0), QItemSelectionModel::ClearAndSelect);
        gui::fitGridColumn(&grid, column, 10);
        // 120 twips a character, 15 twips to the pixel, and the cell's margins.
        QCOMPARE(grid.columnWidth(column), characters * 8 + 10);
        QCOMPARE(grid.currentIndex(), model.index(rowAfter, column));
        // The selection and the scrolled place stay.
        QCOMPARE(grid.selectionModel()->selectedIndexes(), QModelIndexList{model.index(3, 0)});
        QCOMPARE(grid.horizontalScrollBar()->value(), 0);
    }

    // The window grows: its lists show more rows, Run and Cancel keep one place, the status
    // line runs along the bottom; its size comes back at the next opening.
    void analysisWindowGrowsAndIsRemembered()
    {
        gui::SerpAnalysisWindow *w = window();
        const QSize designed = w->size();
        QCOMPARE(designed.width(), gui::twips(7020));
        QVERIFY(designed.height() <= gui::twips(5145));
        QVERIFY(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(w->maximumSize().width() > 1400 && w->maximumSize().height() > 900);
        QListWidget *terms = w->termList();
        for (int term = 0; term < 80; ++term)
            terms->addItem(QStringLiteral("term %1").arg(term));
        const int rowHeight = terms->sizeHintForRow(0);
        QVERIFY(rowHeight > 0);
        const int rowsBefore = terms->viewport()->height() / rowHeight;
        const int widthBefore = terms->width();

        w->resize(1400, 900);
        QTRY_COMPARE(w->size(), QSize(1400, 900));
        QTRY_VERIFY(terms->viewport()->height() / rowHeight > rowsBefore + 20);
        QVERIFY(terms->width() > widthBefore + 500);
        QVERIFY(w->fromList()->height() > 500);
        QCOMPARE(w->cancelButton()->geometry(), w->runButton()->geometry());
        const QRect status = w->statusLabel()->geometry();
        QCOMPARE(status.bottom(), w->centralWidget()->height() - 1);
        QCOMPARE(status.width(), w->centralWidget()->width());

        w->close();
        QVERIFY(QTest::qWaitFor([this] { return !analysis->analysisWindow(); }, 5000));
        main->rankodexAction()->trigger();
        w = window();
        QVERIFY(w->placeKept());
        const QSize room = w->screen()->availableGeometry().size();
        QCOMPARE(w->size(), QSize(1400, 900).boundedTo(room));

        // Its place is not put back where the kept window would not fit the screen: in the
        // middle then.
        const QPoint middle = w->screen()->availableGeometry().center();
        QVERIFY((w->frameGeometry().center() - middle).manhattanLength() <= 2 || w->size() == room);
        // Back to the designed size, for the tests that follow.
        w->resize(designed);
        QTRY_COMPARE(w->size(), designed);
    }

    // A moved window opens where it was; a place off this screen is not put back.
    void analysisWindowReopensWhereItWas()
    {
        gui::SerpAnalysisWindow *w = window();
        const QRect room = w->screen()->availableGeometry();
        const QPoint place = room.topLeft() + QPoint(30, 20);
        QVERIFY(QRect(place, w->frameGeometry().size()).intersected(room).size() ==
                w->frameGeometry().size());
        w->move(place);
        QTRY_COMPARE(w->pos(), place);
        const QRect kept = w->geometry();
        w->close();
        QVERIFY(QTest::qWaitFor([this] { return !analysis->analysisWindow(); }, 5000));
        main->rankodexAction()->trigger();
        w = window();
        QVERIFY(w->positionKept());
        QCOMPARE(w->geometry(), kept);

        w->move(room.right() + 100, room.top() + 10);
        w->close();
        QVERIFY(QTest::qWaitFor([this] { return !analysis->analysisWindow(); }, 5000));
        main->rankodexAction()->trigger();
        w = window();
        QVERIFY(w->placeKept());
        QVERIFY(!w->positionKept());
        QCOMPARE(w->size(), kept.size());
        QVERIFY((w->frameGeometry().center() - room.center()).manhattanLength() <= 2);
    }

    // Each phase of a Run reads as the status lines have always shown it.
    void statusTexts_data()
    {
        QTest::addColumn<serp::SerpProgress>("progress");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("analysisWindow");
        QTest::addColumn<bool>("resultSetWindow");
        using serp::SerpPhase;
        serp::SerpProgress pacing{SerpPhase::Pacing};
        pacing.waitMs = 2960;
        pacing.paceMs = 10000;
        serp::SerpProgress read{SerpPhase::ResultsPageRead, 2, 5};
        serp::SerpProgress page(SerpPhase::PageStarted, 3, 10, QStringLiteral("a.test/x"));
        QTest::newRow("initializing")
            << serp::SerpProgress{SerpPhase::Initializing} << "Initializing..." << true << true;
        QTest::newRow("pacing") << pacing << "Next results page in 3.0 s (one every 10 s)" << true
                                << false;
        QTest::newRow("page read") << read << "2 of 5" << false << true;
        QTest::newRow("dumping") << serp::SerpProgress{SerpPhase::Dumping} << "Dumping data..."
                                 << false << true;
        QTest::newRow("searching") << serp::SerpProgress{SerpPhase::SearchingUrls}
                                   << "Searching in URLs..." << false << true;
        QTest::newRow("validating") << serp::SerpProgress{SerpPhase::Validating}
                                    << "Erasing repeats - Validating..." << false << true;
        QTest::newRow("page started") << page << "a.test/x 3 of 10" << false << true;
        QTest::newRow("cancel asked")
            << serp::SerpProgress{SerpPhase::CancelAsked} << "Canceling..." << true << false;
        QTest::newRow("cancelled")
            << serp::SerpProgress{SerpPhase::Cancelled} << "Canceling..." << false << true;
        QTest::newRow("check page")
            << serp::SerpProgress{SerpPhase::StoppedByCheck}
            << "Stopped: the search engine's check needs an answer" << true << true;
        QTest::newRow("range left")
            << serp::SerpProgress{SerpPhase::RangeLeft} << " " << true << true;
        QTest::newRow("ready") << serp::SerpProgress{SerpPhase::Ready} << "Ready" << true << true;
    }

    void statusTexts()
    {
        QFETCH(serp::SerpProgress, progress);
        QFETCH(QString, text);
        QFETCH(bool, analysisWindow);
        QFETCH(bool, resultSetWindow);
        QCOMPARE(gui::serpStatusText(progress), text);
        QCOMPARE(gui::showsInAnalysisWindow(progress.phase), analysisWindow);
        QCOMPARE(gui::showsInResultSetWindow(progress.phase), resultSetWindow);
        QCOMPARE(gui::analysisCaption(0), QStringLiteral("Rankodex Analyzer Engine."));
        QCOMPARE(gui::analysisCaption(4560),
                 QStringLiteral("Rankodex Analyzer Engine: 4,560 pages found."));
    }

    void minimizeTwice()
    {
        gui::SerpAnalysisWindow *w = window();
        const QList<QAction *> menus = w->menuActions();
        w->minimizeAction()->trigger();
        QCOMPARE(w->frameGeometry().height(), gui::twips(780));
        QCOMPARE(w->minimizeAction()->text(), QStringLiteral("&Maximize"));
        for (QAction *menu : menus.mid(0, 3))
            QVERIFY2(!menu->isEnabled(), qPrintable(menu->text()));
        QVERIFY(w->minimizeAction()->isEnabled());
        w->minimizeAction()->trigger();
        QCOMPARE(w->frameGeometry().height(), gui::twips(4710));
        QCOMPARE(w->minimizeAction()->text(), QStringLiteral("&Minimize"));
        for (QAction *menu : menus)
            QVERIFY2(menu->isEnabled(), qPrintable(menu->text()));
    }

    void twoRangeRun()
    {
        serveResults(QStringLiteral("4560"));
        const int searches = engine.searchHits();
        typeInput(QStringLiteral("red shoes"), {QStringLiteral("shoe"), QStringLiteral("red")},
                  {{0, 1}, {1, 3}});
        QSignalSpy navigating(main.get(), &gui::MainWindow::serpDocumentComplete);
        window()->runButton()->click();
        QVERIFY(!window()->runButton()->isVisible());
        QVERIFY(QTest::qWaitFor(
            [this] { return analysis->resumeWindow() && analysis->resumeWindow()->isVisible(); },
            60000));

        // The main window's browser loaded the results pages for the analysis.
        QVERIFY(engine.searchHits() > searches);
        QVERIFY(navigating.count() >= 2);
        QVERIFY(!main->serpNavigating());
        QVERIFY(main->addressBox()->currentText().startsWith(engine.baseAddress() +
                                                             QStringLiteral("search?q=red")));
        QCOMPARE(promptTexts(), QStringList{serp::messages::kCollected});
        QCOMPARE(prompts.first().buttonsValue, 64);
        QCOMPARE(window()->windowTitle(),
                 QStringLiteral("Rankodex Analyzer Engine: 4,560 pages found."));
        QCOMPARE(window()->statusLabel()->text(), QStringLiteral("Ready"));

        // The result set window: both ranges, in order, with their markers.
        gui::ResultSetWindow *log = analysis->resultSetWindow();
        QVERIFY(log && log->isVisible());
        // A window of its own beside the analysis window, which holds Cancel.
        QVERIFY(!log->isMaximized());
        QVERIFY(!log->frameGeometry().intersects(window()->frameGeometry()));
        const QRect screen = window()->screen()->availableGeometry();
        QVERIFY(screen.contains(log->frameGeometry()));
        QVERIFY(screen.contains(window()->frameGeometry()));
        QCOMPARE(log->windowTitle(), QStringLiteral("Resulset .. Search: red shoes"));
        QCOMPARE(log->statusLabel()->text(), QStringLiteral("Ready"));
        QVERIFY(log->invalidLabel()->isVisible());
        QCOMPARE(log->invalidLabel()->text(), serp::messages::kInvalidUrls);
        QCOMPARE(log->bottomPanel()->height(), gui::twips(600));
        gui::SerpGridModel *grid = log->resultModel();
        QAbstractItemModelTester tester(grid,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(grid->headerData(2, Qt::Horizontal).toString(), QStringLiteral("T\nIn Title"));
        QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Ranking\n"));
        QStringList ranks;
        int labelRow = -1;
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->cellText(row, 1) == u"shoe")
                ranks.append(grid->cellText(row, 0));
            if (grid->cellText(row, 1) == u"SERP Range: 1 To 3")
                labelRow = row;
        }
        QCOMPARE(ranks.size(), 20);
        QCOMPARE(ranks.first(), QStringLiteral("1"));
        QCOMPARE(ranks.last(), QStringLiteral("20"));
        QVERIFY(labelRow > 0);
        QCOMPARE(grid->data(grid->index(labelRow, 1), Qt::BackgroundRole).value<QColor>(),
                 QColor(0, 255, 255));
        QVERIFY(grid->data(grid->index(labelRow, 1), Qt::FontRole).value<QFont>().bold());
        QVERIFY(grid->cellText(labelRow - 1, 1).isEmpty());
        QVERIFY(grid->cellText(labelRow - 2, 1).isEmpty());
        QCOMPARE(grid->cellText(3, 1), QStringLiteral("Details: "));
        QCOMPARE(grid->cellText(5, 1), results.first());
        // The word grid: its heading and the tinted row that closes each range.
        gui::SerpGridModel *words = log->wordModel();
        QCOMPARE(words->headerData(1, Qt::Horizontal).toString(), QStringLiteral("URL"));
        int tinted = 0;
        for (int row = 0; row < words->rowCount(); ++row) {
            if (words->data(words->index(row, 2), Qt::BackgroundRole).value<QColor>() ==
                QColor(255, 255, 128))
                ++tinted;
        }
        QCOMPARE(tinted, 2);

        // The resume window, modal, with the input of the range just searched.
        gui::ResumeWindow *resume = analysis->resumeWindow();
        QCOMPARE(resume->windowModality(), Qt::ApplicationModal);
        QCOMPARE(resume->windowTitle(), QStringLiteral("Resume SERP"));
        QCOMPARE(resume->phraseBox()->text(), QStringLiteral("red shoes"));
        QVERIFY(!resume->phraseBox()->isEnabled());
        QCOMPARE(listTexts(resume->findChild<QListWidget *>(QStringLiteral("List2"))),
                 numbers({1}));
        QCOMPARE(listTexts(resume->findChild<QListWidget *>(QStringLiteral("List3"))),
                 numbers({3}));
        QCOMPARE(listTexts(resume->findChild<QListWidget *>(QStringLiteral("List1"))),
                 (QStringList{QStringLiteral("shoe"), QStringLiteral("red")}));
        const serp::GridRows &resumeRows = resume->model()->rows();
        QCOMPARE(resumeRows, analysis->run()->grid(serp::SerpGrid::Resume));
        QCOMPARE(
            columnTexts(resumeRows, 0),
            (QStringList{QString(), QStringLiteral("SERP Range: 0 To 1"), QStringLiteral("shoe"),
                         QStringLiteral("red"), QString(), QStringLiteral("SERP Range: 1 To 3"),
                         QStringLiteral("shoe"), QStringLiteral("red"), QString()}));
        gui::SerpGridModel *resumeModel = resume->model();
        QCOMPARE(resumeModel->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 0, 255));
        QCOMPARE(resumeModel->data(resumeModel->index(1, 0), Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 0, 255));
        QCOMPARE(resumeModel->data(resumeModel->index(3, 5), Qt::BackgroundRole).value<QColor>(),
                 QColor(0, 255, 255));
        // Columns fitted to 8 pixels a character of their longest text.
        const int padding = gui::ResumeWindow::kCellPadding;
        QCOMPARE(resume->grid()->columnWidth(3),
                 8 * int(qstrlen("In Description Metatag")) + padding);
        QCOMPARE(resume->grid()->columnWidth(0), 8 * int(qstrlen("SERP Range: 0 To 1")) + padding);
        // Fitted one after the other: the last column is current, in the first row.
        QCOMPARE(resume->grid()->currentIndex(),
                 resume->model()->index(0, serp::kResumeColumns - 1));
        QVERIFY((resume->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
        // The chart shows the last range's shares, as the grid gives them.
        const gui::ResumeChartData chart = resume->chart()->chartData();
        QCOMPARE(chart.rangeLabel, QStringLiteral("SERP Range: 1 To 3"));
        QCOMPARE(chart.terms.size(), 2);
        QCOMPARE(chart.terms.at(0).term, QStringLiteral("shoe"));
        QCOMPARE(chart.terms.at(0).shares.at(0), resumeRows.at(6).cells.at(2).toDouble());
        QCOMPARE(chart.terms.at(1).shares.at(7), resumeRows.at(7).cells.at(16).toDouble());
        // While the resume is up, the Run's lists are still those of the Run.
        QVERIFY(window()->runFromList()->isVisible());
        QVERIFY(!main->isEnabled());

        shoot(window(), QStringLiteral("frmLoop"));
        shoot(log, QStringLiteral("frmlog"));
        shoot(resume, QStringLiteral("frmresume"));

        resume->close();
        QVERIFY(QTest::qWaitFor([this] { return !analysis->resumeWindow(); }, 5000));
        QVERIFY(main->isEnabled());
        QVERIFY(window()->isEnabled());
        QVERIFY(window()->fromList()->isVisible());
        QVERIFY(!window()->runFromList()->isVisible());
        QCOMPARE(listTexts(window()->fromList()), numbers({0, 1}));
        QCOMPARE(listTexts(window()->toList()), numbers({1, 3}));
        QVERIFY(window()->runButton()->isVisible());
    }

    void copyFromTheGrids()
    {
        serveResults(QStringLiteral("4560"));
        typeInput(QStringLiteral("red shoes"), {QStringLiteral("shoe")}, {{0, 1}});
        QVERIFY(runAndWaitForEnd());
        gui::ResultSetWindow *log = analysis->resultSetWindow();
        QVERIFY(log);
        QTableView *grid = log->resultGrid();
        const QModelIndex cell = log->resultModel()->index(5, 1);
        grid->setCurrentIndex(cell);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        const QPoint at = grid->visualRect(cell).center();
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &press);
        QVERIFY(log->popupMenu()->isVisible());
        QCOMPARE(log->popupMenu()->actions().first()->text(), QStringLiteral("Copiar"));
        log->copyAction()->trigger();
        log->popupMenu()->close();
        QCOMPARE(QApplication::clipboard()->text(), results.first());
        // Below "Copiar", what every result list offers, for the row under the pointer.
        QStringList entries;
        for (const QAction *entry : log->popupMenu()->actions())
            entries.append(entry->text());
        QCOMPARE(entries.mid(2),
                 (QStringList{QStringLiteral("&Copy"), QStringLiteral("Copy &Address"),
                              QStringLiteral("&Open in the Browser"),
                              QStringLiteral("Open in the &System's Browser")}));
        // Ctrl+C copies the selected row, its cells separated by tabs.
        QStringList cells;
        for (int column = 0; column < log->resultModel()->columnCount(); ++column)
            cells.append(log->resultModel()->index(5, column).data().toString());
        grid->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
        // The key is the list's own while its window is active and the list has the focus.
        QApplication::setActiveWindow(log);
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), cells.join(u'\t') + u'\n');
        QVERIFY(QApplication::clipboard()->text().contains(results.first()));

        // A double click on the word grid copies the row's URL cell (empty here) as its tip.
        QTableView *wordGrid = log->wordGrid();
        wordGrid->setToolTip(QStringLiteral("old"));
        const QModelIndex wordCell = log->wordModel()->index(0, 0);
        emit wordGrid->doubleClicked(wordCell);
        QCOMPARE(QApplication::clipboard()->text(), QString());
        QCOMPARE(wordGrid->toolTip(), QString());
    }

    void saveAs_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<bool>("folderThere");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("result set") << false << false << "Save Resulset Data"
                                    << "Resulset-\"red\"- -shoes-.xlsx";
        QTest::newRow("resume") << true << false << "Save SERP Data"
                                << "\"red\"- -shoes-.xlsx";
        QTest::newRow("resume, folder there") << true << true << "Save SERP Data"
                                              << "\"red\"- -shoes-.xlsx";
    }

    void saveAs()
    {
        QFETCH(bool, resume);
        QFETCH(bool, folderThere);
        QFETCH(QString, title);
        QFETCH(QString, name);
        name.replace(u'"', u'-');
        serveResults(QStringLiteral("4560"));
        typeInput(QStringLiteral("\"red\": <shoes>"), {QStringLiteral("shoe")}, {{0, 1}});
        window()->runButton()->click();
        QVERIFY(QTest::qWaitFor(
            [this] { return analysis->resumeWindow() && analysis->resumeWindow()->isVisible(); },
            60000));
        const QString resumeFolder = gui::serpResumeFolder();
        const bool madeFolder = folderThere && !QDir(resumeFolder).exists();
        if (madeFolder)
            QVERIFY(QDir().mkpath(resumeFolder));
        prompts.clear();
        savePath = folder.filePath(QStringLiteral("saved.xlsx"));
        QFile::remove(savePath);
        serp::GridRows saved;
        if (resume) {
            analysis->resumeWindow()->saveAsAction()->trigger();
            saved = analysis->resumeWindow()->model()->rows();
        } else {
            analysis->resultSetWindow()->saveAsAction()->trigger();
            saved = analysis->resultSetWindow()->resultModel()->rows();
        }
        if (madeFolder)
            QDir(resumeFolder).removeRecursively();
        QCOMPARE(saveDialogs.size(), 1);
        QCOMPARE(saveDialogs.first().title, title);
        QCOMPARE(saveDialogs.first().filter, QStringLiteral("Excel Files (*.xlsx)"));
        QCOMPARE(saveDialogs.first().proposedPath, folderThere ? resumeFolder + name : name);
        QCOMPARE(promptTexts(), QStringList{QStringLiteral("File save successfuly.")});
        QCOMPARE(shell.requests().size(), folderThere ? 1 : 0);
        if (folderThere)
            QCOMPARE(shell.requests().first().target, resumeFolder);
        QString error;
        const QJsonObject book = testing::readWorkbook(savePath, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(workbookTexts(book), gridTextsPadded(saved));
    }

    void saveFailureAndCancel()
    {
        serveResults(QStringLiteral("4560"));
        typeInput(QStringLiteral("red shoes"), {QStringLiteral("shoe")}, {{0, 1}});
        QVERIFY(runAndWaitForEnd());
        gui::ResultSetWindow *log = analysis->resultSetWindow();
        prompts.clear();
        savePath.clear(); // the dialog is cancelled
        log->saveAsAction()->trigger();
        QCOMPARE(saveDialogs.size(), 1);
        QVERIFY(prompts.isEmpty());
        savePath = folder.filePath(QStringLiteral("missing/folder/saved.xlsx"));
        log->saveAsAction()->trigger();
        QCOMPARE(prompts.size(), 2);
        QCOMPARE(prompts.at(0).buttonsValue, 48);
        QCOMPARE(prompts.at(1).text, QStringLiteral("Error to save."));
        QCOMPARE(prompts.at(1).buttonsValue, 64);
        QVERIFY(shell.requests().isEmpty());
    }

    void cancelDuringFirstRange()
    {
        serveResults(QStringLiteral("4560"), 200);
        harvest::HarvestSettings one;
        one.parallelRequests = 1;
        gui::AppSession::instance().setHarvestSettings(one);
        typeInput(QStringLiteral("red shoes"), {QStringLiteral("shoe")}, {{0, 1}, {2, 3}});
        QSignalSpy ended(analysis, &gui::SerpAnalysis::runEnded);
        // What the analysis window's status line shows, in order.
        QStringList statuses;
        const QObject scope;
        connect(analysis->run(), &serp::SerpRun::progressed, &scope,
                [&statuses](const serp::SerpProgress &progress) {
                    if (gui::showsInAnalysisWindow(progress.phase))
                        statuses.append(gui::serpStatusText(progress));
                });
        window()->runButton()->click();
        auto blocks = [this] {
            int count = 0;
            gui::ResultSetWindow *log = analysis->resultSetWindow();
            for (int row = 0; log && row < log->resultModel()->rowCount(); ++row) {
                if (log->resultModel()->cellText(row, 1) == u"shoe")
                    ++count;
            }
            return count;
        };
        QVERIFY(QTest::qWaitFor([&] { return blocks() >= 1; }, 60000));
        // During the page analysis the window is usable and Cancel stands in Run's place.
        QVERIFY(window()->isEnabled());
        QVERIFY(window()->cancelButton()->isVisible());
        QVERIFY(window()->cancelButton()->isEnabled());
        QVERIFY(!window()->searchAction()->isEnabled());
        QVERIFY(window()->termList()->isEnabled());
        QVERIFY(!main->isEnabled());
        QCOMPARE(window()->cursor().shape(), Qt::BusyCursor);
        // The status line shows the progress the result set window shows.
        QCOMPARE(window()->statusLabel()->text(),
                 analysis->resultSetWindow()->statusLabel()->text());
        QVERIFY(window()->statusLabel()->text().contains(QStringLiteral(" of ")));
        window()->cancelButton()->click();
        QVERIFY(window()->runButton()->isVisible());
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (analysis->resumeWindow() && analysis->resumeWindow()->isVisible())
                    analysis->resumeWindow()->close();
                return !ended.isEmpty();
            },
            60000));
        QVERIFY(statuses.contains(QStringLiteral("Canceling...")));
        QCOMPARE(window()->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!window()->cancelButton()->isEnabled());
        // The first range stopped after the address in progress; the second was searched and
        // analysed whole.
        gui::SerpGridModel *grid = analysis->resultSetWindow()->resultModel();
        int secondLabel = -1;
        for (int row = 0; row < grid->rowCount() && secondLabel < 0; ++row) {
            if (grid->cellText(row, 1) == u"SERP Range: 2 To 3")
                secondLabel = row;
        }
        QVERIFY(secondLabel > 0);
        int firstRange = 0;
        for (int row = 0; row < secondLabel; ++row)
            firstRange += grid->cellText(row, 1) == u"shoe" ? 1 : 0;
        QVERIFY(firstRange >= 1);
        QVERIFY(firstRange < 10);
        QCOMPARE(blocks(), firstRange + 10);
        QCOMPARE(
            columnTexts(analysis->run()->grid(serp::SerpGrid::Resume), 0),
            (QStringList{QString(), QStringLiteral("SERP Range: 0 To 1"), QStringLiteral("shoe"),
                         QString(), QStringLiteral("SERP Range: 2 To 3"), QStringLiteral("shoe"),
                         QString()}));
        QCOMPARE(promptTexts(), QStringList{serp::messages::kCollected});
    }

    void resultsPageTimeOutEndsTheRange()
    {
        // An engine that takes the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QByteArray base = qgetenv(qPrintable(serp::kSerpBaseVariable));
        qputenv(qPrintable(serp::kSerpBaseVariable),
                QByteArray("http://127.0.0.1:") + QByteArray::number(silent.serverPort()) + "/");
        analysis->setResultsPageTimeoutMs(1500);
        typeInput(QStringLiteral("red shoes"), {QStringLiteral("shoe")}, {{0, 1}});
        QElapsedTimer clock;
        clock.start();
        const bool ended = runAndWaitForEnd();
        const qint64 took = clock.elapsed();
        qputenv(qPrintable(serp::kSerpBaseVariable), base);
        analysis->setResultsPageTimeoutMs(0);
        QVERIFY(ended);
        QVERIFY(silent.hasPendingConnections());
        QVERIFY2(took >= 1400, qPrintable(QString::number(took))); // a coarse timer may be early
        QVERIFY2(took < 20000, qPrintable(QString::number(took)));
        // The no-results path: its message, the caption and the Run button back, both
        // windows usable, the browser stopped and the main window's again.
        QCOMPARE(promptTexts(), QStringList{serp::messages::kNoResults});
        QCOMPARE(window()->windowTitle(), serp::kAnalysisCaption);
        QVERIFY(window()->runButton()->isVisible());
        QVERIFY(window()->isEnabled());
        QVERIFY(main->isEnabled());
        QVERIFY(!main->serpNavigating());
        QTRY_VERIFY(!main->browserPane()->isBusy());
        QCOMPARE(window()->statusLabel()->text(), QStringLiteral(" "));
        QVERIFY(!analysis->resumeWindow());
        QVERIFY(analysis->run()->grid(serp::SerpGrid::Resume).size() == 1);
    }

    void resultsPageTimeOutFollowsTheOptions_data()
    {
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<qint64>("milliseconds");
        QTest::newRow("default options") << "10" << qint64(30000);
        QTest::newRow("empty time-out") << "" << qint64(30000);
        QTest::newRow("longer than the floor") << "45" << qint64(45000);
        QTest::newRow("the largest the options take") << "99" << qint64(99000);
    }

    void resultsPageTimeOutFollowsTheOptions()
    {
        QFETCH(QString, timeout);
        QFETCH(qint64, milliseconds);
        gui::AppSession::instance().setSerpTimeoutText(timeout);
        QCOMPARE(analysis->resultsPageTimeoutMs(), milliseconds);
        gui::AppSession::instance().setSerpTimeoutText(QStringLiteral("10"));
    }

    void messagesHoldTheRun()
    {
        // Real boxes: the Run waits for each answer without a nested event loop.
        gui::setMessageResponder({});
        const auto respondAgain = qScopeGuard([this] {
            gui::setMessageResponder([this](const PromptRecord &prompt) {
                prompts.append(prompt);
                return int(gui::kAnswerOk);
            });
        });
        serveResults(QStringLiteral("0"));
        typeInput(QStringLiteral("red shoes"), {QStringLiteral("shoe")}, {{0, 1}, {0, 1}});
        const int searches = engine.searchHits();
        QSignalSpy ended(analysis, &gui::SerpAnalysis::runEnded);
        window()->runButton()->click();
        for (int range = 1; range <= 2; ++range) {
            QVERIFY(QTest::qWaitFor(
                [this] {
                    return analysis->openMessageBox() && analysis->openMessageBox()->isVisible();
                },
                30000));
            auto *box = qobject_cast<QMessageBox *>(analysis->openMessageBox());
            QVERIFY(box);
            QCOMPARE(box->text(), serp::messages::kNoResults);
            // Never greyed out, though the analysis window and the main window wait.
            QVERIFY(box->isEnabled());
            QVERIFY(!main->isEnabled());
            QVERIFY(!window()->isEnabled());
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            // Unanswered, the next range does not start.
            QTest::qWait(300);
            QCOMPARE(engine.searchHits(), searches + range);
            QVERIFY(analysis->run()->waitingForAnswer());
            QVERIFY(ended.isEmpty());
            box->button(QMessageBox::Ok)->click();
        }
        QVERIFY(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 10000));
        QCOMPARE(engine.searchHits(), searches + 2);
        QVERIFY(window()->isEnabled());
        QVERIFY(main->isEnabled());
        QCOMPARE(window()->statusLabel()->text(), QStringLiteral(" "));
    }

    // A window placed before it is first shown has no frame yet: it is placed by its inside,
    // with room for a frame like the anchor's, so its title bar lands on the screen.
    void placementKeepsTitleBarsOnScreen_data()
    {
        QTest::addColumn<int>("anchorLeft");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("placedRight");
        QTest::newRow("room on the right") << 100 << 200 << true;
        QTest::newRow("room on the left") << 500 << 200 << false;
        QTest::newRow("anchor moves aside") << 250 << 450 << true;
    }

    void placementKeepsTitleBarsOnScreen()
    {
        QFETCH(int, anchorLeft);
        QFETCH(int, windowWidth);
        QFETCH(bool, placedRight);
        QWidget anchor;
        anchor.resize(200, 150);
        anchor.move(anchorLeft, 100);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        const QRect area = anchor.screen()->availableGeometry();
        const int titleRoom = anchor.geometry().top() - anchor.frameGeometry().top();
        QVERIFY(titleRoom > 0);

        QWidget beside;
        beside.resize(windowWidth, 100);
        gui::placeBeside(&beside, &anchor);
        QVERIFY(beside.geometry().top() >= area.top() + titleRoom);
        beside.show();
        QVERIFY(QTest::qWaitForWindowExposed(&beside));
        QVERIFY(area.contains(beside.frameGeometry()));
        QVERIFY(area.contains(anchor.frameGeometry()));
        QVERIFY(!beside.frameGeometry().intersects(anchor.frameGeometry()));
        QCOMPARE(beside.frameGeometry().left() > anchor.frameGeometry().left(), placedRight);
        QCOMPARE(beside.frameGeometry().height(), area.height());

        // Higher than the screen: centred across, its title bar at the top.
        QWidget tall;
        tall.resize(300, area.height() + 100);
        gui::centreOnScreen(&tall, &anchor);
        QVERIFY(tall.geometry().top() >= area.top() + titleRoom);
        tall.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tall));
        QVERIFY(tall.frameGeometry().top() >= area.top());
        QVERIFY(qAbs(tall.frameGeometry().center().x() - area.center().x()) <= 1);
    }

    void noResultsStop_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("message");
        QTest::newRow("none found") << "0" << serp::messages::kNoResults;
        QTest::newRow("fewer than asked") << "15" << serp::tooFewResultsMessage(3);
    }

    void noResultsStop()
    {
        QFETCH(QString, total);
        QFETCH(QString, message);
        serveResults(total);
        typeInput(QStringLiteral("red shoes"), {QStringLiteral("shoe")}, {{0, 3}});
        window()->setWindowTitle(QStringLiteral("changed"));
        QVERIFY(runAndWaitForEnd());
        QCOMPARE(promptTexts(), QStringList{message});
        QCOMPARE(prompts.first().buttonsValue, 64);
        QVERIFY(message.contains(QStringLiteral("\r\n")));
        QCOMPARE(window()->windowTitle(), QStringLiteral("Rankodex Analyzer Engine."));
        QVERIFY(!analysis->resumeWindow());
        QVERIFY(window()->runButton()->isVisible());
        QVERIFY(window()->isEnabled());
        QVERIFY(main->isEnabled());
        QVERIFY(!main->serpNavigating());
        QCOMPARE(listTexts(window()->fromList()), numbers({0}));
        QCOMPARE(window()->statusLabel()->text(), QStringLiteral(" "));
        // No statistics, no blocks: the result set window never showed.
        QVERIFY(!analysis->resultSetWindow() || !analysis->resultSetWindow()->isVisible());
    }
};

int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    TestSerpWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_serpwindows.moc"
