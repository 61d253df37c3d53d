/*
 * Builds the SERP analysis window and keeps its input between Runs: the engine, the phrase, the
 * terms and the paired From/To range lists. Menu entries, key presses routed through the event
 * filter, and the Run and Cancel buttons edit that input or raise signals for the driver. The
 * driver then puts the window into Run states through setControlsEnabled, setRunButtonShown,
 * setRunClock and the range-list methods. During a Run, keepRangesForRun copies every range into
 * the hidden second pair of lists, and showRangeInProgress leaves only the current range in the
 * first pair. restoreRangeLists copies them back afterwards, so input() and listedRanges() read
 * whatever the first pair holds at that moment.
 */
#include "gui/serp/serpanalysiswindow.h"

#include "gui/common/userprompts.h"
#include "gui/common/windowmemory.h"
#include "gui/serp/gapwindow.h"
#include "gui/shell/twips.h"
#include "harvest/harvestsettings.h"
#include "serp/searchengines.h"
#include "serp/serpmessages.h"
#include "store/registrystore.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace qm::gui {

namespace {

constexpr int kWidthTwips = 7020;
constexpr int kHeightTwips = 5145;
constexpr int kMinimizedTwips = 780;
constexpr int kRestoredTwips = 4710;
constexpr int kRunWidth = 120; // pixels: Run and Cancel at the least

// Reads the digits after any leading spaces, and at most nine of them, so toInt stays within int
// range: " 12s" gives 12, "12345678901" gives 123456789, and text with no leading digit gives 0.
int leadingNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = digits.match(text);
    return match.hasMatch() ? match.captured(1).left(9).toInt() : 0;
}

QLabel *label(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

// Sets the object name and hands back the same pointer with its own type, so creation, naming and
// assignment fit in one expression.
template <typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

SerpAnalysisWindow::SerpAnalysisWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLoop"));
    setWindowTitle(serp::kAnalysisCaption);
    // The window is deleted once it closes, and a QPointer to it becomes null; a new opening
    // builds a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    m_area = new QWidget(this);
    setCentralWidget(m_area);
    buildControls(m_area);
    buildMenus();
    // The designed size is the first; the lists grow with the window. The layouts are made
    // to fit it; where a font is wider, the window is as wide as its controls need.
    layout()->activate();
    // Sets the designed width together with a first height; setFrameHeight then corrects the
    // height for the frame the desktop draws.
    resize(twips(kWidthTwips), twips(kHeightTwips));
    setFrameHeight(kHeightTwips);
    // Made only after the designed size is set; placeKept and positionKept report what this memory
    // put back.
    m_memory = new WindowMemory(*this, store::RegistryStore());
    // Watched after the memory is: a window closed while minimised is kept at its full height.
    installEventFilter(this);
}

void SerpAnalysisWindow::buildControls(QWidget *area)
{
    // Every control is a direct child of the area (the layouts only place them), so that
    // enabling and disabling reach them all.
    m_engine = named(new QComboBox(area), QStringLiteral("cbofinder"));
    // The combo rows follow the order of serp::searchEngines(), so the combo index that input()
    // reports as engineIndex points into that list.
    for (const serp::SearchEngine &engine : serp::searchEngines())
        m_engine->addItem(engine.caption);
    m_engine->setCurrentIndex(0);
    m_engine->setMinimumWidth(150);
    m_phrase = named(new QLineEdit(area), QStringLiteral("Direccion1"));
    m_case = named(new QCheckBox(QStringLiteral("Case &Sensitive :"), area),
                   QStringLiteral("ChkCfg(0)"));
    // Right-to-left puts the check box after its caption.
    m_case->setLayoutDirection(Qt::RightToLeft); // the caption stands on the left

    auto *query = new QGridLayout;
    query->addWidget(label(area, QStringLiteral("Select Finder")), 0, 0);
    query->addWidget(m_engine, 1, 0);
    query->addWidget(label(area, QStringLiteral("Query Search Engine for:")), 0, 1);
    query->addWidget(m_phrase, 1, 1);
    query->addWidget(m_case, 2, 0, Qt::AlignLeft);
    query->setColumnStretch(1, 1);

    auto *lists = new QHBoxLayout;
    lists->addLayout(buildTermColumn(area), 1);
    lists->addLayout(buildRangeColumn(area));
    lists->addLayout(buildRunColumn(area));

    m_status = named(new QLabel(QStringLiteral(" "), area), QStringLiteral("Label9"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setFixedHeight(20);

    auto *input = new QVBoxLayout;
    input->setContentsMargins(6, 6, 6, 4);
    input->setSpacing(4);
    input->addLayout(query);
    input->addLayout(lists, 1);
    // The status line runs along the bottom, edge to edge, whatever the size.
    auto *whole = new QVBoxLayout(area);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    whole->addLayout(input, 1);
    whole->addWidget(m_status);

    // m_run and m_cancel are created inside buildRunColumn, called above, so these connections
    // must come after the columns are built.
    connect(m_phrase, &QLineEdit::returnPressed, this, &SerpAnalysisWindow::runRequested);
    connect(m_run, &QPushButton::clicked, this, &SerpAnalysisWindow::runRequested);
    connect(m_cancel, &QPushButton::clicked, this, &SerpAnalysisWindow::cancelRequested);
    // Key presses in these widgets go through eventFilter to filterKey, which adds or removes
    // entries and screens what is typed in the range boxes.
    for (QWidget *watched : {static_cast<QWidget *>(m_term), static_cast<QWidget *>(m_terms),
                             static_cast<QWidget *>(m_fromBox), static_cast<QWidget *>(m_toBox),
                             static_cast<QWidget *>(m_from)})
        watched->installEventFilter(this);
}

QLayout *SerpAnalysisWindow::buildTermColumn(QWidget *area)
{
    m_term = named(new QLineEdit(area), QStringLiteral("TexPalabraK"));
    m_terms = named(new QListWidget(area), QStringLiteral("List1"));
    m_terms->setMinimumSize(120, 60);
    auto *column = new QVBoxLayout;
    column->addWidget(label(area, QStringLiteral("Add  Word / Phrase to Count:")));
    column->addWidget(m_term);
    column->addWidget(m_terms, 1);
    return column;
}

QLayout *SerpAnalysisWindow::buildRangeColumn(QWidget *area)
{
    m_fromBox = named(new QLineEdit(area), QStringLiteral("desdeTxt"));
    m_toBox = named(new QLineEdit(area), QStringLiteral("finTxt"));
    for (QLineEdit *box : {m_fromBox, m_toBox}) {
        // Each range box takes at most two characters.
        box->setMaxLength(2);
        box->setFixedWidth(40);
    }
    m_from = named(new QListWidget(area), QStringLiteral("List2"));
    m_to = named(new QListWidget(area), QStringLiteral("List3"));
    // The lists of a Run take the place of the first pair while it goes.
    m_runFrom = named(new QListWidget(area), QStringLiteral("List4"));
    m_runTo = named(new QListWidget(area), QStringLiteral("List5"));
    for (QListWidget *list : {m_from, m_to, m_runFrom, m_runTo}) {
        list->setFixedWidth(40);
        list->setMinimumHeight(60);
    }
    m_runFrom->hide();
    m_runTo->hide();

    auto *column = new QGridLayout;
    column->setHorizontalSpacing(6);
    column->addWidget(label(area, QStringLiteral("Add  SERP Range")), 0, 0, 1, 2);
    column->addWidget(label(area, QStringLiteral("From")), 1, 0);
    column->addWidget(label(area, QStringLiteral("To")), 1, 1);
    column->addWidget(m_fromBox, 2, 0);
    column->addWidget(m_toBox, 2, 1);
    column->addWidget(m_from, 3, 0);
    column->addWidget(m_to, 3, 1);
    // The Run lists share the cells of m_from and m_to; showRangeInProgress and showRangeLists
    // keep exactly one pair visible.
    column->addWidget(m_runFrom, 3, 0);
    column->addWidget(m_runTo, 3, 1);
    column->setRowStretch(3, 1);
    return column;
}

QLayout *SerpAnalysisWindow::buildRunColumn(QWidget *area)
{
    // The time-out stands under its own caption, on a line of its own; the elapsed time of a
    // Run has a display of its own below.
    m_timeoutCaption = label(area, QStringLiteral("Requested Timeout (Sec.):"));
    m_timeout = named(new QLabel(area), QStringLiteral("tmOut"));
    m_timeout->setFrameShape(QFrame::Box);
    m_timeout->setAlignment(Qt::AlignCenter);
    m_timeout->setFixedSize(44, 22);
    // The initial time-out text, which timeoutSeconds() reads as 10 until setTimeoutText replaces
    // it.
    m_timeout->setText(QStringLiteral("10"));
    m_elapsedCaption = label(area, QStringLiteral("Elapsed Time:"));
    m_elapsed = named(new QLabel(area), QStringLiteral("lblElapsed"));
    m_elapsed->setFrameShape(QFrame::Panel);
    m_elapsed->setFrameShadow(QFrame::Sunken);
    m_elapsed->setAlignment(Qt::AlignCenter);
    m_elapsed->setFixedSize(56, 22);
    m_elapsedTick = new QTimer(this);
    // One tick a second refreshes the elapsed display while a Run's clock is running.
    m_elapsedTick->setInterval(1000);
    connect(m_elapsedTick, &QTimer::timeout, this, &SerpAnalysisWindow::showElapsed);

    m_cancel = named(new QPushButton(QStringLiteral("&Cancel"), area), QStringLiteral("Cmd"));
    // Cancel is disabled until the driver enables it for a Run.
    m_cancel->setEnabled(false);
    m_run = named(new QPushButton(QStringLiteral("Run"), area), QStringLiteral("cmdRun"));
    QFont bold = m_run->font();
    bold.setBold(true);
    bold.setPointSize(12);
    m_run->setFont(bold);
    m_run->setStyleSheet(QStringLiteral("QPushButton { background-color: #c0ffff; }"));
    // Cancel lies under Run, in the same place and of the same size.
    for (QPushButton *button : {m_cancel, m_run}) {
        button->setMinimumWidth(kRunWidth);
        button->setFixedHeight(44);
    }

    auto *elapsedLine = new QHBoxLayout;
    elapsedLine->addWidget(m_elapsedCaption);
    elapsedLine->addWidget(m_elapsed);
    elapsedLine->addStretch(1);
    auto *buttons = new QGridLayout;
    buttons->addWidget(m_cancel, 0, 0);
    // Both buttons fill the same cell; Run was created after Cancel, so it is drawn over it, and
    // hiding Run shows Cancel.
    buttons->addWidget(m_run, 0, 0);

    auto *column = new QVBoxLayout;
    column->addSpacing(20);
    column->addWidget(m_timeoutCaption);
    column->addWidget(m_timeout, 0, Qt::AlignLeft);
    column->addSpacing(6);
    column->addLayout(elapsedLine);
    column->addSpacing(6);
    column->addLayout(buttons);
    column->addStretch(1);
    return column;
}

void SerpAnalysisWindow::buildMenus()
{
    // Search is a menu bar entry of its own with no submenu; it only raises searchRequested.
    m_search =
        menuBar()->addAction(QStringLiteral("S&earch"), this, &SerpAnalysisWindow::searchRequested);
    m_items = menuBar()->addMenu(QStringLiteral("&Items"));
    m_items->addAction(QStringLiteral("Add Item"), this, &SerpAnalysisWindow::addItem);
    m_items->addAction(QStringLiteral("Remove Item"), this, &SerpAnalysisWindow::removeItem);
    m_ranges = menuBar()->addMenu(QStringLiteral("&Ranges"));
    m_ranges->addAction(QStringLiteral("Add Range"), this, &SerpAnalysisWindow::addRange);
    m_ranges->addAction(QStringLiteral("Remove Range"), this, &SerpAnalysisWindow::removeRange);
    m_minimize = menuBar()->addAction(QStringLiteral("&Minimize"), this,
                                      &SerpAnalysisWindow::toggleMinimize);
    // The gap action is left out of menuActions(), so neither setControlsEnabled nor
    // toggleMinimize disables it.
    m_gapAction = menuBar()->addAction(QStringLiteral("&Gap analysis"), this,
                                       &SerpAnalysisWindow::openGapWindow);
}

void SerpAnalysisWindow::openGapWindow()
{
    // Made once and seeded with the phrase and terms typed at that moment; later openings reuse it
    // without copying them again.
    if (!m_gap) {
        m_gap = new GapWindow(this);
        const serp::RunInput typed = input();
        m_gap->phraseEdit()->setText(typed.phrase);
        m_gap->termsEdit()->setPlainText(typed.terms.join(u'\n'));
    }
    m_gap->show();
    m_gap->raise();
    m_gap->activateWindow();
}

QList<QAction *> SerpAnalysisWindow::menuActions() const
{
    // The four entries that setControlsEnabled switches together; the first three are also the
    // ones toggleMinimize switches.
    return {m_search, m_items->menuAction(), m_ranges->menuAction(), m_minimize};
}

serp::RunInput SerpAnalysisWindow::input() const
{
    serp::RunInput input;
    input.phrase = m_phrase->text();
    // Terms are taken in list order.
    for (int row = 0; row < m_terms->count(); ++row)
        input.terms.append(m_terms->item(row)->text());
    // Only the visible first pair is read, so during a Run the ranges hold just the range in
    // progress.
    input.ranges = listedRanges();
    input.engineIndex = m_engine->currentIndex();
    input.caseSensitive = m_case->isChecked();
    return input;
}

QList<serp::SerpRange> SerpAnalysisWindow::listedRanges() const
{
    QList<serp::SerpRange> ranges;
    // Rows are paired by index up to the shorter list; a row "5" beside "20" becomes the range 5
    // to 20.
    for (int row = 0; row < m_from->count() && row < m_to->count(); ++row)
        ranges.append(
            {leadingNumber(m_from->item(row)->text()), leadingNumber(m_to->item(row)->text())});
    return ranges;
}

int SerpAnalysisWindow::timeoutSeconds() const
{
    return leadingNumber(m_timeout->text());
}

void SerpAnalysisWindow::setTimeoutText(const QString &text)
{
    m_timeout->setText(text);
}

void SerpAnalysisWindow::addItem()
{
    // serp::addItem checks the typed term; on failure the text stays in the box so it can be
    // corrected.
    const serp::AddItemOutcome outcome = serp::addItem(m_term->text());
    if (!outcome.term) {
        showMessage(this, outcome.error, text::MessageKind::Critical, serp::kInputErrorTitle);
        return;
    }
    m_terms->addItem(*outcome.term);
    m_term->clear();
}

void SerpAnalysisWindow::removeItem()
{
    QListWidgetItem *current = m_terms->currentItem();
    // Deleting the item removes it from the list; nothing happens unless the current item is also
    // selected.
    if (current && current->isSelected())
        delete current;
}

void SerpAnalysisWindow::addRange()
{
    const serp::AddRangeOutcome outcome = serp::addRange(m_fromBox->text(), m_toBox->text());
    if (!outcome.range) {
        showMessage(this, outcome.error, text::MessageKind::Critical, serp::kInputErrorTitle);
        return;
    }
    // The lists receive the numbers serp::addRange returns, written out again with
    // QString::number, not the raw text typed.
    m_from->addItem(QString::number(outcome.range->from));
    m_to->addItem(QString::number(outcome.range->to));
    m_fromBox->clear();
    m_toBox->clear();
    // Focus goes back to From, ready for the next range.
    m_fromBox->setFocus();
}

void SerpAnalysisWindow::removeRange()
{
    QListWidgetItem *current = m_from->currentItem();
    if (!current || !current->isSelected())
        return;
    // The row is read before the item is deleted, so the same row can be removed from the To list
    // and the pairs stay aligned.
    const int row = m_from->row(current);
    delete current;
    delete m_to->takeItem(row);
}

void SerpAnalysisWindow::toggleMinimize()
{
    // The first use disables the three menus, the second enables them again.
    for (QAction *action : {m_search, m_items->menuAction(), m_ranges->menuAction()})
        action->setEnabled(m_minimized);
    m_minimized = !m_minimized;
    setFrameHeight(m_minimized ? kMinimizedTwips : kRestoredTwips);
    m_minimize->setText(m_minimized ? QStringLiteral("&Maximize") : QStringLiteral("&Minimize"));
}

void SerpAnalysisWindow::setFrameHeight(int twipsHigh)
{
    // The heights count the window's frame, as the desktop draws it.
    const int frame = frameGeometry().height() - geometry().height();
    // The menu bar's preferred height is the floor, so the minimised window still shows its menus.
    const int height = qMax(menuBar()->sizeHint().height(), twips(twipsHigh) - frame);
    if (m_minimized) {
        // Minimised, the window is its menu bar: it neither grows nor shrinks.
        setFixedHeight(height);
        return;
    }
    // Undoes the fixed height a minimised state set, since resize cannot go past fixed limits.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(width(), height);
}

bool SerpAnalysisWindow::placeKept() const
{
    return m_memory->restored();
}

bool SerpAnalysisWindow::positionKept() const
{
    return m_memory->placeRestored();
}

void SerpAnalysisWindow::setControlsEnabled(bool enabled)
{
    // Only direct children of the area are reached, which is why buildControls parents every
    // control to the area.
    for (QWidget *child : m_area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
    for (QAction *action : menuActions())
        action->setEnabled(enabled);
    // Set after the loop, which disabled it along with the other children.
    m_status->setEnabled(true);
}

void SerpAnalysisWindow::setRunButtonShown(bool shown)
{
    // Cancel lies under Run: hiding Run uncovers it.
    m_run->setVisible(shown);
}

void SerpAnalysisWindow::setCancelEnabled(bool enabled)
{
    m_cancel->setEnabled(enabled);
}

void SerpAnalysisWindow::setSearchMenuEnabled(bool enabled)
{
    m_search->setEnabled(enabled);
}

void SerpAnalysisWindow::setStatus(const QString &text)
{
    m_status->setText(text);
}

void SerpAnalysisWindow::setRunClock(bool running)
{
    if (running) {
        // start() restarts the count from zero, so each Run's clock begins at 0:00.
        m_clock.start();
        showElapsed();
        m_elapsedTick->start();
        return;
    }
    // A last refresh happens only when the clock was ticking, so the display keeps the value
    // reached at the end of the Run.
    if (m_elapsedTick->isActive())
        showElapsed();
    m_elapsedTick->stop();
}

void SerpAnalysisWindow::showElapsed()
{
    // A clock that was never started shows 0:00; 125 seconds shows "2:05".
    const qint64 seconds = m_clock.isValid() ? m_clock.elapsed() / 1000 : 0;
    m_elapsed->setText(
        QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void SerpAnalysisWindow::keepRangesForRun()
{
    m_runFrom->clear();
    m_runTo->clear();
    // Copies texts rather than items, so the first pair can be cleared without touching these.
    for (int row = 0; row < m_from->count(); ++row)
        m_runFrom->addItem(m_from->item(row)->text());
    for (int row = 0; row < m_to->count(); ++row)
        m_runTo->addItem(m_to->item(row)->text());
}

void SerpAnalysisWindow::showRangeInProgress(qsizetype index)
{
    m_from->clear();
    m_to->clear();
    m_from->hide();
    m_to->hide();
    m_runFrom->show();
    m_runTo->show();
    // An index past either Run list leaves the first pair empty.
    if (index < m_runFrom->count() && index < m_runTo->count()) {
        m_from->addItem(m_runFrom->item(int(index))->text());
        m_to->addItem(m_runTo->item(int(index))->text());
    }
}

void SerpAnalysisWindow::restoreRangeLists()
{
    // Replaces the first pair with every range saved by keepRangesForRun.
    m_from->clear();
    m_to->clear();
    for (int row = 0; row < m_runFrom->count(); ++row)
        m_from->addItem(m_runFrom->item(row)->text());
    for (int row = 0; row < m_runTo->count(); ++row)
        m_to->addItem(m_runTo->item(row)->text());
    showRangeLists();
}

void SerpAnalysisWindow::showRangeLists()
{
    m_from->show();
    m_to->show();
    m_runFrom->hide();
    m_runTo->hide();
}

// Returns true when the key is consumed, which stops it reaching the watched widget.
bool SerpAnalysisWindow::filterKey(QObject *watched, int key, const QString &text)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == m_term && enter) {
        addItem();
        return true;
    }
    if (watched == m_terms && key == Qt::Key_Delete) {
        removeItem();
        return true;
    }
    if (watched == m_from && key == Qt::Key_Delete) {
        removeRange();
        return true;
    }
    // Everything below applies only to the two range boxes.
    if (watched != m_fromBox && watched != m_toBox)
        return false;
    // Only keys that type a character meet the digits-only filter.
    if (!text.isEmpty() || enter) {
        const harvest::KeyVerdict verdict = harvest::digitsOnlyKey(key);
        if (!verdict.passes) {
            showMessage(this, verdict.message, text::MessageKind::Information);
            return true;
        }
    }
    // Enter in From moves on to To; Enter in To adds the pair.
    if (enter) {
        if (watched == m_fromBox)
            m_toBox->setFocus();
        else
            addRange();
        return true;
    }
    return false;
}

bool SerpAnalysisWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The window watches itself, so a Close is seen here before closeEvent runs and can restore
    // the full height first.
    if (watched == this && event->type() == QEvent::Close && m_minimized)
        toggleMinimize();
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Counts as typed only when the first character is printable and Ctrl is not held;
        // otherwise filterKey gets empty text and only the key code.
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & Qt::ControlModifier);
        if (filterKey(watched, key->key(), typed ? key->text() : QString()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void SerpAnalysisWindow::closeEvent(QCloseEvent *event)
{
    // closed is emitted before the base class accepts the close and the window is deleted.
    emit closed();
    QMainWindow::closeEvent(event);
}

} // namespace qm::gui
