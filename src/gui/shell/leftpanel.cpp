/*
 * Builds the left panel from three group boxes stacked vertically: metatag type check boxes with a
 * filter box, a keyword box with its Analyze button, and a titles list with an export button. The
 * titles frame takes all the stretch. The Analyze button is enabled only while setAnalyzeAvailable
 * allows it and the keyword is non-empty. Clicking it, or pressing Enter in the keyword box, emits
 * analyzeRequested, and Enter does so even with an empty keyword. Check boxes are stored in
 * m_metaView by their index, not by their position on screen.
 */
#include "gui/shell/leftpanel.h"

#include "gui/shell/headerfit.h"
#include "gui/shell/twips.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace qm::gui {

namespace {

// One check box: its slot in m_metaView, its caption and its grid cell.
struct MetaViewCheck
{
    int index;
    const char *caption;
    int row;
    int column;
};

// Left column top to bottom, then the right column; "Other metatags:" comes last on the left.
constexpr MetaViewCheck kMetaViewChecks[] = {
    {0, "Title", 0, 0},     {7, "Description", 1, 0},     {1, "Author", 2, 0},
    {3, "Abstract", 3, 0},  {8, "Other metatags:", 4, 0}, {4, "Language", 0, 1},
    {5, "Generator", 1, 1}, {6, "Classification", 2, 1},  {2, "Rating", 3, 1},
};

} // namespace

LeftPanel::LeftPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picPanelLeft"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 3);
    layout->setSpacing(twips(60));
    layout->addWidget(buildFilterFrame());
    layout->addWidget(buildKeywordFrame());
    layout->addWidget(buildTitlesFrame(), 1);
    // This runs after the frames exist, since it reads m_analyze and m_keyword. With an empty
    // keyword the button starts disabled.
    updateAnalyzeEnabled();
}

QGroupBox *LeftPanel::buildFilterFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Metatag type shown"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame);
    grid->setVerticalSpacing(2);
    // Nine slots, one for each index 0 to 8 in the table. Each index appears once, so every slot
    // gets filled.
    m_metaView.resize(9);
    for (const MetaViewCheck &check : kMetaViewChecks) {
        auto *box = new QCheckBox(QString::fromLatin1(check.caption), frame);
        box->setObjectName(QStringLiteral("chkMetaView_%1").arg(check.index));
        grid->addWidget(box, check.row, check.column);
        // Stored by index, not table order, so m_metaView[7] is Description even though it is
        // second in the table.
        m_metaView[check.index] = box;
    }
    // Title and Description start checked and shown in purple bold.
    for (int index : {0, 7}) {
        QCheckBox *box = m_metaView.at(index);
        box->setChecked(true);
        box->setStyleSheet(QStringLiteral("QCheckBox { color: #800080; font-weight: bold; }"));
    }
    auto *filterRow = new QHBoxLayout;
    m_filter = new QLineEdit(frame);
    m_filter->setObjectName(QStringLiteral("txtFilter"));
    auto *caption = new QLabel(QStringLiteral("(filter)"), frame);
    caption->setObjectName(QStringLiteral("lblFilterCap"));
    filterRow->addWidget(m_filter, 1);
    filterRow->addWidget(caption);
    // The filter goes in row 4 of column 1, beside the "Other metatags:" box in column 0.
    grid->addLayout(filterRow, 4, 1);
    return frame;
}

QGroupBox *LeftPanel::buildKeywordFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Keyword matching"), this);
    frame->setObjectName(QStringLiteral("FrKey"));
    auto *row = new QHBoxLayout(frame);
    m_keyword = new QLineEdit(frame);
    m_keyword->setObjectName(QStringLiteral("TxtKeyword"));
    // The panel filters the keyword box's key releases to catch Enter.
    m_keyword->installEventFilter(this);
    m_analyze = new QPushButton(QStringLiteral("Analyze"), frame);
    m_analyze->setObjectName(QStringLiteral("cmdAnalyze"));
    m_analyze->setMinimumWidth(twips(1140));
    row->addWidget(m_keyword, 1);
    row->addWidget(m_analyze);
    // Every text change re-evaluates whether the button is enabled.
    connect(m_keyword, &QLineEdit::textChanged, this, &LeftPanel::updateAnalyzeEnabled);
    connect(m_analyze, &QPushButton::clicked, this, &LeftPanel::analyzeRequested);
    return frame;
}

QGroupBox *LeftPanel::buildTitlesFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Titles Process"), this);
    frame->setObjectName(QStringLiteral("Frame4"));
    auto *column = new QVBoxLayout(frame);
    m_titles = new QTreeView(frame);
    m_titles->setObjectName(QStringLiteral("LstTitles"));
    m_titles->setRootIsDecorated(false);
    // One-line rows: the view need not measure every row to place one (thousands of tags).
    m_titles->setUniformRowHeights(true);
    m_titles->setAllColumnsShowFocus(true);
    m_titles->setAlternatingRowColors(true);
    // Until the harvest's list model arrives the view shows its column titles over no rows.
    auto *model = new QStandardItemModel(0, 3, m_titles);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Type"), QStringLiteral("Metatag Content"), QStringLiteral("Appears")});
    m_titles->setModel(model);
    // These widths are set first, and fitHeaderToCaptions only widens sections narrower than their
    // captions. So they stand unless a caption needs more.
    m_titles->header()->resizeSection(0, twips(1200));
    m_titles->header()->resizeSection(1, twips(1500));
    fitHeaderToCaptions(*m_titles->header());
    m_exportTitles = new QPushButton(QStringLiteral("Export..."), frame);
    m_exportTitles->setObjectName(QStringLiteral("CmdExportTitles"));
    m_exportTitles->setMinimumHeight(twips(375));
    // The meta tags export arrives with the text exports.
    m_exportTitles->setEnabled(false);
    column->addWidget(m_titles, 1);
    column->addWidget(m_exportTitles);
    return frame;
}

void LeftPanel::setAnalyzeAvailable(bool available)
{
    m_analyzeAvailable = available;
    updateAnalyzeEnabled();
}

void LeftPanel::updateAnalyzeEnabled()
{
    // Both conditions must hold: an allowed analysis with an empty keyword still leaves the button
    // disabled.
    m_analyze->setEnabled(m_analyzeAvailable && !m_keyword->text().isEmpty());
}

bool LeftPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_keyword && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter runs the matching also in an empty box: the shares are worked out anew.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_analyzeAvailable)
            emit analyzeRequested();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm::gui
