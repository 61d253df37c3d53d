/*
 * Builds the right column of the main window. The top frame holds the progress bar, the read-only
 * log and the Stop, View Log and Clear buttons; the bottom frame holds the keywords view and its
 * list buttons. Every button starts disabled, and nothing in this code enables them, except that
 * clearLog() turns View Log and Clear off again. View Log is only forwarded as viewLogRequested();
 * Clear empties the log and resets the bar.
 */
#include "gui/shell/rightpanel.h"

#include "gui/shell/headerfit.h"
#include "gui/shell/twips.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace qm::gui {

namespace {

const QString kLightYellow = QStringLiteral("#FFFFC0");
const QString kGrey = QStringLiteral("#C0C0C0");

// The style sheet replaces the native look: %1 becomes the background, disabled buttons get grey
// text, and a pressed button gets its own background. The minimum height matches Stop and Export,
// so the buttons in each row line up.
QPushButton *colouredButton(const QString &caption, const QString &name, const QString &colour,
                            QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumHeight(twips(375));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid #808080;"
                                         " border-radius: 2px; padding: 2px 6px; }"
                                         "QPushButton:disabled { color: #808080; }"
                                         "QPushButton:pressed { background: #E0E0A0; }")
                              .arg(colour));
    return button;
}

} // namespace

RightPanel::RightPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picPanelRight"));
    auto *layout = new QVBoxLayout(this);
    // Only the right and bottom edges get a 3-pixel margin; the top and left sit flush against
    // their neighbours.
    layout->setContentsMargins(0, 0, 3, 3);
    layout->setSpacing(twips(75));
    layout->addWidget(buildProcessFrame());
    // The results frame gets stretch 1, so it takes all the extra height while the process frame
    // keeps its own size.
    layout->addWidget(buildResultsFrame(), 1);
}

QGroupBox *RightPanel::buildProcessFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Spider Process"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto *column = new QVBoxLayout(frame);
    m_progress = new QProgressBar(frame);
    m_progress->setObjectName(QStringLiteral("ProgressBar2"));
    // The bar runs from 0 to 100 with its text hidden, so progress shows as the fill only.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(twips(255));
    m_log = new QPlainTextEdit(frame);
    m_log->setObjectName(QStringLiteral("Text1"));
    m_log->setReadOnly(true);
    // Without wrapping, a long log line scrolls sideways and stays on one visual line.
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setFont(QFont(QStringLiteral("Tahoma"), 9));
    m_log->setMinimumHeight(twips(2370));
    // The window-coloured background sets the read-only log apart from editable boxes.
    m_log->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(window); }"));
    m_stop = new QPushButton(QStringLiteral("Stop"), frame);
    m_stop->setObjectName(QStringLiteral("Command7"));
    m_stop->setMinimumHeight(twips(375));
    m_stop->setEnabled(false);
    m_viewLog =
        colouredButton(QStringLiteral("View Log"), QStringLiteral("CmdViewLog"), kGrey, frame);
    m_viewLog->setEnabled(false);
    m_clearLog =
        colouredButton(QStringLiteral("C&lear"), QStringLiteral("CmdReset"), kLightYellow, frame);
    m_clearLog->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_stop);
    buttons->addWidget(m_viewLog);
    buttons->addWidget(m_clearLog);
    column->addWidget(m_progress);
    column->addWidget(m_log, 1);
    column->addLayout(buttons);
    // The click is connected to a signal, which simply forwards it to whoever listens to the
    // panel.
    connect(m_viewLog, &QPushButton::clicked, this, &RightPanel::viewLogRequested);
    connect(m_clearLog, &QPushButton::clicked, this, &RightPanel::clearLog);
    return frame;
}

QGroupBox *RightPanel::buildResultsFrame()
{
    m_resultsFrame = new QGroupBox(QStringLiteral("Spider Results"), this);
    m_resultsFrame->setObjectName(QStringLiteral("Frame3"));
    auto *column = new QVBoxLayout(m_resultsFrame);
    m_keywords = new QTreeView(m_resultsFrame);
    m_keywords->setObjectName(QStringLiteral("LstResults"));
    m_keywords->setRootIsDecorated(false);
    // One-line rows: the view need not measure every row to place one (thousands of keywords).
    m_keywords->setUniformRowHeights(true);
    m_keywords->setAllColumnsShowFocus(true);
    m_keywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Until the harvest's list model arrives the view shows its column titles over no rows.
    auto *model = new QStandardItemModel(0, 3, m_keywords);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Keywords"), QStringLiteral("Percent"), QStringLiteral("Appears")});
    m_keywords->setModel(model);
    m_keywords->header()->resizeSection(0, twips(1800));
    m_keywords->header()->resizeSection(1, twips(800));
    fitHeaderToCaptions(*m_keywords->header());

    auto *actions = new QWidget(m_resultsFrame);
    actions->setObjectName(QStringLiteral("fmeAction"));
    auto *grid = new QGridLayout(actions);
    grid->setContentsMargins(0, 0, 0, 0);
    m_selectAll = colouredButton(QStringLiteral("&Select all"), QStringLiteral("CmdSelectAll"),
                                 kLightYellow, actions);
    m_clear =
        colouredButton(QStringLiteral("&Clear"), QStringLiteral("CmdClear"), kLightYellow, actions);
    m_unselectAll = colouredButton(QStringLiteral("&Unselect all"),
                                   QStringLiteral("CmdUnselectAll"), kLightYellow, actions);
    m_export = new QPushButton(QStringLiteral("&Export..."), actions);
    m_export->setObjectName(QStringLiteral("CmdExport"));
    m_export->setMinimumHeight(twips(375));
    grid->addWidget(m_selectAll, 0, 0);
    grid->addWidget(m_clear, 1, 0);
    // The empty stretching column 1 pushes the left pair of buttons and the right pair to opposite
    // sides.
    grid->setColumnStretch(1, 1);
    grid->addWidget(m_unselectAll, 0, 2);
    grid->addWidget(m_export, 1, 2);
    // The list commands and the keywords export arrive with the harvest's result lists.
    for (QPushButton *button : {m_selectAll, m_clear, m_unselectAll, m_export})
        button->setEnabled(false);
    column->addWidget(m_keywords, 1);
    column->addWidget(actions);
    return m_resultsFrame;
}

void RightPanel::clearLog()
{
    // Once the log is empty there is nothing to view or clear, so both buttons are turned off.
    m_viewLog->setEnabled(false);
    m_clearLog->setEnabled(false);
    // The bar's smallest step stands for the near-empty bar.
    m_progress->setValue(0);
    m_log->clear();
}

} // namespace qm::gui
