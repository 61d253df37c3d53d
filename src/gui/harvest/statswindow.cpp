/*
 * Builds and runs the keyword statistics dialog. open() refuses when no keyword was counted;
 * otherwise the window places its captions, figures, keyword combo, container list, sortable grid
 * and bar chart, and widens for the font. Choosing a keyword fills the containers and the source;
 * choosing a container fills its figures. Both use a KeywordStatistics made in the constructor. On
 * the first show or activation, a worker thread computes the list figures, the grid and the bars
 * from copies of the session's data. The window then applies these results in three queued steps.
 */
#include "gui/harvest/statswindow.h"

#include "gui/common/flatcombobox.h"
#include "gui/common/numberawaresortproxy.h"
#include "gui/common/userprompts.h"
#include "gui/common/windowmemory.h"
#include "gui/harvest/keywordchart.h"
#include "gui/harvest/keywordentriesmodel.h"
#include "gui/harvest/textrowsmodel.h"
#include "gui/shell/twips.h"
#include "harvest/harvestexport.h"
#include "harvest/harvestsession.h"
#include "harvest/keywordstatistics.h"
#include "store/programinfo.h"
#include "store/registrystore.h"
#include "store/shellport.h"
#include "store/workbookwriter.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTableView>
#include <QThread>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qm::gui {

namespace {

// The designed window size is given in the units twips() takes; the chart width and the gaps below
// are already in pixels.
constexpr int kWindowWidth = 6945;
constexpr int kWindowHeight = 7500;
constexpr int kChartWidth = 420; // pixels, beside the window's own controls
constexpr int kChartGap = 8;
constexpr int kCaptionGap = 5;
// The grid's header samples at most this many rows when sizing columns to contents.
constexpr int kMeasuredGridRows = 100;

QString saveStartFolder()
{
    return store::userFilesFolder();
}

bool isWebAddress(const QString &text)
{
    const QString scheme = QUrl(text.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

StatsWindow *StatsWindow::open(harvest::HarvestSession &session, store::ShellPort &shell,
                               QWidget *owner)
{
    // With no keyword there is nothing to show: a message appears, no window is made, and the
    // caller gets nullptr.
    if (session.keywordTally().keywordCount() == 0) {
        showMessage(owner, harvest::KeywordStatistics::noKeywordMessage(),
                    text::MessageKind::Information, harvest::KeywordStatistics::noKeywordTitle());
        return nullptr;
    }
    auto *window = new StatsWindow(session, shell, owner);
    // The window deletes itself when closed, so the pointer returned is valid only while it stays
    // open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::WindowModal);
    // A size and place kept from an earlier start win over the place beside the owner.
    const auto *memory = new WindowMemory(*window, store::RegistryStore());
    // The window is centred on the owner only when there is an owner and nothing was restored. For
    // example, an owner centred at (800,600) and a 700×500 window give a top-left corner of
    // (450,350).
    if (owner && !memory->restored()) {
        const QPoint centre = owner->frameGeometry().center();
        window->move(centre - QPoint(window->width() / 2, window->height() / 2));
    }
    window->show();
    window->activateWindow();
    return window;
}

// The statistics behind the keyword and container figures are built at once from the session. The
// grid, the list figures and the chart wait for fillOnActivation.
StatsWindow::StatsWindow(harvest::HarvestSession &session, store::ShellPort &shell, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowMaximizeButtonHint),
      m_session(session), m_shell(shell),
      m_statistics(std::make_unique<harvest::KeywordStatistics>(
          session.harvestTags(), session.keywordTally().entries(), session.pagesFetched(),
          session.locale()))
{
    setObjectName(QStringLiteral("frmStats"));
    setWindowTitle(windowTitleText());
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    // There is one slot per figure, filled by addFigure; setFigure skips any slot still null.
    m_figures.resize(FigureCount);
    // This must run before the sizes below, because it sets m_extraWidth, which every later width
    // adds.
    buildKeyInfoFrame();
    // The designed size is the smallest; the grid and the chart share what the user adds.
    const QSize designed(twips(kWindowWidth) + m_extraWidth + kChartWidth + kChartGap,
                         twips(kWindowHeight));
    // The designed size is the minimum, and placeGrowingParts measures all growth against it.
    setMinimumSize(designed);
    resize(designed);
    setSizeGripEnabled(true);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(twips(90), twips(4545) - 1, twips(6210 - 90) + m_extraWidth, 3);

    m_save = new QPushButton(QStringLiteral("&Save data"), this);
    m_save->setObjectName(QStringLiteral("cmdsavedata"));
    m_save->setGeometry(twips(3735) + m_extraWidth, twips(4635), twips(1230), twips(375));
    m_save->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("cmdClose"));
    m_ok->setGeometry(twips(4995) + m_extraWidth, twips(4635), twips(1230), twips(375));
    m_ok->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &StatsWindow::saveData);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::close);

    // Until these two calls run, m_gridFrame and m_chartFrame are null, and placeGrowingParts
    // returns at once.
    buildGridFrame();
    buildChartFrame();

    // The load: the keywords, the top figures, the first keyword and its first container.
    m_keywords->setModel(new KeywordEntriesModel(session.keywordTally().entries(), m_keywords));
    // The signal is connected before any index is set, so setListIndex(0) reaches selectKeyword
    // through it.
    connect(m_keywords, &QComboBox::currentIndexChanged, this, &StatsWindow::selectKeyword);
    showInfo();
    m_keywords->setListIndex(0);
    // A combo that was already at 0 emits no change, so keyword 0 is shown by a direct call unless
    // it is already the current one.
    if (m_keywords->currentIndex() == 0 && m_keywordIndex != 0)
        selectKeyword(0);
}

StatsWindow::~StatsWindow()
{
    // The figures are worked out on copies; the window only waits for the thread to end.
    if (m_worker) {
        // The thread is waited for before it is deleted; its lambda works only on its own copies
        // and the shared result.
        m_worker->wait();
        delete m_worker.data();
    }
}

QLabel *StatsWindow::addCaption(int index, const QString &text, int left, int top, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Object names carry the caption's index, which is independent of the figure slot numbers.
    label->setObjectName(QStringLiteral("lblCaption_%1").arg(index));
    label->move(twips(left), twips(top));
    label->adjustSize();
    return label;
}

QLabel *StatsWindow::addFigure(int index, const QLabel *caption, int left, int top, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("#"), parent);
    label->setObjectName(QStringLiteral("lblInfo_%1").arg(index));
    // A figure keeps its place unless the caption before it runs longer on this system.
    label->move(std::max(twips(left), caption->geometry().right() + kCaptionGap), twips(top));
    label->adjustSize();
    // The label is recorded in its slot so that setFigure, widenForText and the source click
    // handling can find it.
    m_figures[index] = label;
    return label;
}

void StatsWindow::buildKeyInfoFrame()
{
    m_keyInfo = new QGroupBox(this);
    m_keyInfo->setObjectName(QStringLiteral("fmeKeyInfo"));
    m_keyInfo->setGeometry(twips(90), twips(45), twips(6135), twips(4380));
    QWidget *frame = m_keyInfo;

    addFigure(PagesCrawled, addCaption(6, QStringLiteral("Total pages crawled:"), 180, 315, frame),
              1800, 315, frame);
    addFigure(MetatagCount, addCaption(9, QStringLiteral("Number of Metatags:"), 3465, 315, frame),
              5130, 315, frame);
    addFigure(KeywordCount, addCaption(7, QStringLiteral("Number of Keywords:"), 180, 630, frame),
              1845, 630, frame);
    addCaption(8, QStringLiteral("Select a Keyword:"), 180, 945, frame);

    m_keywords = new FlatComboBox(frame);
    m_keywords->setObjectName(QStringLiteral("cbxKeywords"));
    m_keywords->setComboStyle(FlatComboBox::kDropDownList);
    m_keywords->setGeometry(twips(180), twips(1170), twips(2985), m_keywords->height());
    m_keywords->setFixedWidth(twips(2985));

    addFigure(TotalAppears,
              addCaption(0, QStringLiteral("Total appears in metatags:"), 180, 1845, frame), 2250,
              1845, frame);
    addFigure(TotalPercent, addCaption(2, QStringLiteral("Total percent:"), 3780, 1845, frame),
              4905, 1845, frame);
    QLabel *source = addFigure(Source, addCaption(10, QStringLiteral("Source:"), 180, 2160, frame),
                               810, 2160, frame);
    // The source is styled as a link; a click on it is handled in eventFilter, which opens the
    // address.
    source->setStyleSheet(QStringLiteral("QLabel { color: #0000C0; font-weight: bold; }"));
    source->setCursor(Qt::PointingHandCursor);
    source->installEventFilter(this);
    addCaption(1, QStringLiteral("Container metatags:"), 180, 2475, frame);

    m_containers = new QTreeView(frame);
    m_containers->setObjectName(QStringLiteral("lstMetatags"));
    m_containers->setGeometry(twips(180), twips(2700), twips(3570), twips(1560));
    m_containers->setRootIsDecorated(false);
    m_containers->setAllColumnsShowFocus(true);
    m_containers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_containers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_containerModel =
        new TextRowsModel({QStringLiteral("Type"), QStringLiteral("Content")}, m_containers);
    m_containers->setModel(m_containerModel);
    m_containers->header()->resizeSection(0, twips(1100));
    // Clicks and keyboard moves both reach selectContainer. Its check on the current row turns a
    // click on a new row into one setCurrentIndex, whose currentRowChanged then shows the figures.
    connect(m_containers, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { selectContainer(index.row()); });
    // A row chosen with the keyboard shows its figures as a clicked one does.
    connect(m_containers->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    selectContainer(current.row());
            });

    addFigure(AppearsInMetatag,
              addCaption(3, QStringLiteral("Appears in metatag:"), 3825, 2700, frame), 5400, 2700,
              frame);
    addFigure(KeywordDensity, addCaption(4, QStringLiteral("Keyword density:"), 3825, 3015, frame),
              5220, 3015, frame);
    addFigure(PercentInMetatag,
              addCaption(5, QStringLiteral("Percent in this metatag:"), 3825, 3330, frame), 5670,
              3330, frame);
    // Runs last, so every caption and figure in the frame is already placed and sized.
    widenForText();
}

void StatsWindow::widenForText()
{
    // The places are those of a narrow system font; a wider font widens the window instead of
    // cutting figures off.
    const int widestFigure = fontMetrics().horizontalAdvance(QStringLiteral("100.00%"));
    int needed = 0;
    for (const QLabel *label : m_keyInfo->findChildren<QLabel *>()) {
        // The source label is left out of the measurement, so a long address never widens the
        // window.
        if (label == m_figures.value(Source))
            continue;
        const bool figure = m_figures.contains(const_cast<QLabel *>(label));
        needed = std::max(needed, label->x() + (figure ? widestFigure : label->width()));
    }
    // For example, a label ending at 420 px in a 400 px frame gives max(0, 420 + 10 - 400) = 30 px
    // of extra width.
    m_extraWidth = std::max(0, needed + kCaptionGap * 2 - m_keyInfo->width());
    m_keyInfo->resize(m_keyInfo->width() + m_extraWidth, m_keyInfo->height());
}

void StatsWindow::buildGridFrame()
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twips(135), twips(5175), twips(6090) + m_extraWidth, twips(2220));
    m_gridFrame = frame;
    // The base geometry is saved for placeGrowingParts, which adds only the window's growth to it.
    m_gridFrameBase = frame->geometry();
    m_grid = new QTableView(frame);
    m_grid->setObjectName(QStringLiteral("flxdatos"));
    m_grid->setGeometry(twips(135), twips(180), twips(5640) + m_extraWidth, twips(1860));
    m_gridBase = m_grid->geometry();
    m_grid->verticalHeader()->hide();
    // The row height is the grid font's line height plus 4 px.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_gridModel = new TextRowsModel(harvest::KeywordStatistics::gridHeader(), m_grid);
    // Until the first activation the grid shows its header over one empty row.
    m_gridModel->setRows({QStringList(harvest::KeywordStatistics::kGridColumnCount, QString())});
    // A click on a column's title sorts the rows shown; the model keeps the statistics' order.
    auto *sorted = new NumberAwareSortProxy(m_grid);
    sorted->setSourceModel(m_gridModel);
    m_grid->setModel(sorted);
    // A section of -1 means no sort, so gridRows takes the model's rows directly until the user
    // clicks a title.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_grid->setSortingEnabled(true);
    // Column widths follow a sample of the rows: measuring tens of thousands takes too long.
    m_grid->horizontalHeader()->setResizeContentsPrecision(kMeasuredGridRows);
}

void StatsWindow::buildChartFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Total appears in metatags"), this);
    frame->setObjectName(QStringLiteral("fmeChart"));
    frame->setGeometry(twips(6225) + m_extraWidth + kChartGap, twips(45), kChartWidth,
                       twips(kWindowHeight) - twips(45) - kChartGap);
    m_chartFrame = frame;
    m_chartFrameBase = frame->geometry();
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 4, 4, 4);
    // The scroller fits the chart to its width, and the chart's minimum height (set by fitHeight)
    // makes it scroll vertically.
    auto *scroller = new QScrollArea(frame);
    scroller->setObjectName(QStringLiteral("scrChart"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chart = new KeywordChart(scroller);
    scroller->setWidget(m_chart);
    layout->addWidget(scroller);
}

void StatsWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeGrowingParts();
}

void StatsWindow::placeGrowingParts()
{
    // resizeEvent can arrive before both frames are built.
    if (!m_gridFrame || !m_chartFrame)
        return;
    // Extra width goes half to the grid, half to the chart; extra height to both.
    const QSize extra = (size() - minimumSize()).expandedTo(QSize(0, 0));
    const int gridWidth = extra.width() / 2;
    const int chartWidth = extra.width() - gridWidth;
    m_gridFrame->setGeometry(m_gridFrameBase.adjusted(0, 0, gridWidth, extra.height()));
    m_grid->setGeometry(m_gridBase.adjusted(0, 0, gridWidth, extra.height()));
    m_chartFrame->setGeometry(
        m_chartFrameBase.adjusted(gridWidth, 0, gridWidth + chartWidth, extra.height()));
}

QList<QStringList> StatsWindow::gridRows() const
{
    // In the order shown: a save keeps the sort the user chose.
    QList<QStringList> rows{m_gridModel->titles()};
    const QAbstractItemModel *shown = m_grid->model();
    // With no sort, the model's rows are already in shown order and are copied whole. With a sort,
    // each cell is read through the proxy as text.
    if (m_grid->horizontalHeader()->sortIndicatorSection() < 0) {
        rows.append(m_gridModel->rows());
        return rows;
    }
    rows.reserve(shown->rowCount() + 1);
    for (int row = 0; row < shown->rowCount(); ++row) {
        QStringList cells;
        cells.reserve(shown->columnCount());
        for (int column = 0; column < shown->columnCount(); ++column)
            cells.append(shown->index(row, column).data().toString());
        rows.append(cells);
    }
    return rows;
}

void StatsWindow::setFigure(int figure, const QString &text)
{
    QLabel *label = m_figures.value(figure);
    // An unknown figure, or one whose label is not yet made, is ignored.
    if (!label)
        return;
    label->setText(text);
    // The label is resized to its new text so a longer figure is not clipped.
    label->adjustSize();
}

void StatsWindow::showInfo()
{
    const harvest::TopFigures top = m_statistics->topFigures();
    setFigure(PagesCrawled, top.pagesCrawled);
    setFigure(KeywordCount, top.keywordCount);
    setFigure(MetatagCount, top.metatagCount);
}

void StatsWindow::clearFigures()
{
    for (int figure = 0; figure < FigureCount; ++figure)
        setFigure(figure, QString());
}

void StatsWindow::selectKeyword(int index)
{
    // The index is checked against the statistics' keyword count, which also rejects the -1 a
    // cleared combo sends.
    if (index < 0 || index >= m_statistics->keywords().size())
        return;
    if (m_keywords->currentIndex() != index) {
        m_keywords->setCurrentIndex(index); // comes back here through the signal
        return;
    }
    m_keywordIndex = index;
    // All figures are blanked first, so a keyword without containers shows no container figures
    // left from the previous choice.
    clearFigures();
    QList<QStringList> rows;
    for (const harvest::ContainerRow &row : m_statistics->containerRows(index))
        rows.append({row.name, row.content});
    m_containerModel->setRows(rows);
    setFigure(Source, m_statistics->source(index));
    // setChosenKeyword redraws the chart with this keyword's bar marked.
    m_chart->setChosenKeyword(m_statistics->keywords().at(index).keyword);
    // The first container is chosen at once; through the current-row route its figures appear.
    if (!rows.isEmpty())
        selectContainer(0);
    // This restores the three top figures that clearFigures blanked.
    showInfo();
}

void StatsWindow::selectContainer(int row)
{
    // A negative m_keywordIndex means no keyword has been shown yet, so there is nothing to
    // compute.
    if (m_keywordIndex < 0 || row < 0 || row >= m_containerModel->rowCount())
        return;
    if (m_containers->currentIndex().row() != row) {
        // Comes back here through the list's current row.
        m_containers->setCurrentIndex(m_containerModel->index(row, 0));
        return;
    }
    const harvest::ContainerFigures figures = m_statistics->containerFigures(m_keywordIndex, row);
    setFigure(TotalAppears, figures.totalAppears);
    setFigure(TotalPercent, figures.totalPercent);
    setFigure(AppearsInMetatag, figures.appearsInMetatag);
    setFigure(KeywordDensity, figures.keywordDensity);
    setFigure(PercentInMetatag, figures.percentInMetatag);
}

void StatsWindow::fillOnActivation()
{
    // Every show and activation queues a call, but only the first one starts the thread.
    if (m_fillStarted)
        return;
    m_fillStarted = true;
    // Tens of thousands of keywords take a while to work out: a thread of its own does it on
    // copies of the harvest, and the window takes the figures when they are ready.
    auto result = std::make_shared<FillResult>();
    // The init-captures copy the session's data into the lambda, so the thread never reads the
    // live session. The shared result outlives both the thread and the window's calls.
    m_worker = QThread::create([result, tags = m_session.harvestTags(),
                                keywords = m_session.keywordTally().entries(),
                                pages = m_session.pagesFetched(), locale = m_session.locale()] {
        const harvest::KeywordStatistics statistics(tags, keywords, pages, locale);
        result->listFigures = statistics.listFigures();
        QList<QStringList> grid = statistics.grid();
        // keywordBars skips the header and the empty row itself, so it reads the grid while the
        // header is still present.
        result->bars = keywordBars(grid);
        grid.removeFirst(); // the model holds the header apart
        result->gridRows = std::move(grid);
    });
    // Because the context object lives in the window's thread, applyFill runs there, not in the
    // worker.
    connect(m_worker, &QThread::finished, this, [this, result] { applyFill(result); });
    m_worker->start();
}

void StatsWindow::applyFill(const std::shared_ptr<FillResult> &result)
{
    // finished can be emitted just before the thread has fully stopped, so the thread is waited
    // for before it is deleted.
    m_worker->wait();
    delete m_worker.data();
    // Each step takes a turn of the event loop of its own, so the window keeps answering.
    m_session.keywordList().setFiguresOf(result->listFigures);
    QMetaObject::invokeMethod(
        this, [this, result] { showGrid(result); }, Qt::QueuedConnection);
}

void StatsWindow::showGrid(const std::shared_ptr<FillResult> &result)
{
    m_gridModel->setRows(std::move(result->gridRows));
    m_grid->resizeColumnsToContents();
    QMetaObject::invokeMethod(
        this, [this, result] { showChart(result); }, Qt::QueuedConnection);
}

void StatsWindow::showChart(const std::shared_ptr<FillResult> &result)
{
    // The choice first, so the chart is drawn once with its bars.
    selectKeyword(int(m_statistics->keywords().size()) - 1);
    m_chart->setBars(result->bars);
    m_filled = true;
}

bool StatsWindow::event(QEvent *event)
{
    // The first activation fills; the window is opened anew for every harvest, so it fills
    // once and its grid never repeats a keyword.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, &StatsWindow::fillOnActivation, Qt::QueuedConnection);
    return QDialog::event(event);
}

bool StatsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the source label opens it.
    if (watched == m_figures.value(Source) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openSource();
        // Returning true consumes the release so the label does nothing further with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void StatsWindow::openSource()
{
    // The address is the text the source label currently shows.
    const QString address = m_figures.value(Source)->text();
    // Page addresses come from fetched pages: only web addresses go to the desktop.
    if (isWebAddress(address))
        m_shell.openWithShell(address.trimmed(), store::kShowNoActivate);
}

void StatsWindow::saveData()
{
    // The same folder seeds the dialog and is opened on the desktop after a successful save.
    const QString folder = saveStartFolder();
    const QString path =
        askSaveFileName(this, QStringLiteral("Save Data"), folder + proposedFileName(),
                        QStringLiteral("Excel Files (*.xlsx)"));
    // An empty path means the dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    // The writer replaces an existing file only once the new one is complete.
    const store::SaveResult saved =
        store::saveGridAsWorkbook(path, gridRows(), harvest::keywordDataColumns());
    // A failed result shows up to two messages and stops before the success message and the folder
    // opening.
    if (!saved) {
        // The writer's reason first, then the window's own failure message.
        if (!saved.errorText().isEmpty())
            showMessage(this, saved.errorText(), text::MessageKind::Warning);
        showMessage(this, QStringLiteral("Error to save."), text::MessageKind::Information);
        return;
    }
    // If the writer cut any cells, a warning naming how many comes before the success message.
    if (saved->cutCells > 0)
        showMessage(this, store::cutCellsWarning(saved->cutCells), text::MessageKind::Warning);
    // kept: users rely on these texts, spelling included
    showMessage(this, QStringLiteral("File save successfuly."), text::MessageKind::Information);
    // The starting folder is what gets opened, not the saved file, and it opens even if the user
    // saved elsewhere.
    m_shell.openDocument(winId(), folder);
}

} // namespace qm::gui
