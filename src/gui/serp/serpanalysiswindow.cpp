#include "gui/serp/serpanalysiswindow.h"

#include "gui/common/userprompts.h"
#include "gui/serp/gapwindow.h"
#include "gui/shell/twips.h"
#include "harvest/harvestsettings.h"
#include "serp/searchengines.h"
#include "serp/serpmessages.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace qm::gui {

namespace {

constexpr int kWidthTwips = 7020;
constexpr int kHeightTwips = 5145;
constexpr int kMinimizedTwips = 780;
constexpr int kRestoredTwips = 4710;
constexpr int kRightColumn = 284; // pixels: the time-out, the elapsed time, Run and Cancel

int leadingNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = digits.match(text);
    return match.hasMatch() ? match.captured(1).left(9).toInt() : 0;
}

QLabel *label(QWidget *parent, const QString &text, int x, int y, int width = 0)
{
    auto *shown = new QLabel(text, parent);
    shown->move(x, y);
    if (width > 0)
        shown->setFixedWidth(width);
    else
        shown->adjustSize();
    return shown;
}

template <typename W> W *placed(W *widget, const QString &name, const QRect &where)
{
    widget->setObjectName(name);
    widget->setGeometry(where);
    return widget;
}

} // namespace

SerpAnalysisWindow::SerpAnalysisWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLoop"));
    setWindowTitle(serp::kAnalysisCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    m_area = new QWidget(this);
    setCentralWidget(m_area);
    buildControls(m_area);
    buildMenus();
    setFixedWidth(twips(kWidthTwips));
    setFrameHeight(kHeightTwips);
}

void SerpAnalysisWindow::buildControls(QWidget *area)
{
    label(area, QStringLiteral("Select Finder"), 8, 6);
    m_engine = placed(new QComboBox(area), QStringLiteral("cbofinder"), {8, 22, 150, 24});
    for (const serp::SearchEngine &engine : serp::searchEngines())
        m_engine->addItem(engine.caption);
    m_engine->setCurrentIndex(0);
    label(area, QStringLiteral("Query Search Engine for:"), 170, 6);
    m_phrase = placed(new QLineEdit(area), QStringLiteral("Direccion1"), {170, 22, 290, 24});
    m_case = placed(new QCheckBox(QStringLiteral("Case &Sensitive :"), area),
                    QStringLiteral("ChkCfg(0)"), {8, 52, 150, 22});
    m_case->setLayoutDirection(Qt::RightToLeft); // the caption stands on the left

    label(area, QStringLiteral("Add  Word / Phrase to Count:"), 8, 80);
    m_term = placed(new QLineEdit(area), QStringLiteral("TexPalabraK"), {8, 96, 172, 24});
    m_terms = placed(new QListWidget(area), QStringLiteral("List1"), {8, 124, 172, 168});

    label(area, QStringLiteral("Add  SERP Range"), 188, 80);
    label(area, QStringLiteral("From"), 188, 100);
    label(area, QStringLiteral("To"), 234, 100);
    m_fromBox = placed(new QLineEdit(area), QStringLiteral("desdeTxt"), {188, 116, 40, 24});
    m_toBox = placed(new QLineEdit(area), QStringLiteral("finTxt"), {234, 116, 40, 24});
    for (QLineEdit *box : {m_fromBox, m_toBox})
        box->setMaxLength(2);
    const QRect fromPlace(188, 144, 40, 148);
    const QRect toPlace(234, 144, 40, 148);
    m_from = placed(new QListWidget(area), QStringLiteral("List2"), fromPlace);
    m_to = placed(new QListWidget(area), QStringLiteral("List3"), toPlace);
    m_runFrom = placed(new QListWidget(area), QStringLiteral("List4"), fromPlace);
    m_runTo = placed(new QListWidget(area), QStringLiteral("List5"), toPlace);
    m_runFrom->hide();
    m_runTo->hide();

    // The time-out stands under its own caption, on a line of its own; the elapsed time of a
    // Run has a display of its own below.
    m_timeoutCaption = label(area, QStringLiteral("Requested Timeout (Sec.):"), kRightColumn, 100);
    m_timeout = placed(new QLabel(area), QStringLiteral("tmOut"), {kRightColumn, 118, 44, 22});
    m_timeout->setFrameShape(QFrame::Box);
    m_timeout->setAlignment(Qt::AlignCenter);
    m_timeout->setText(QStringLiteral("10"));
    m_elapsedCaption = label(area, QStringLiteral("Elapsed Time:"), kRightColumn, 150);
    m_elapsed = placed(new QLabel(area), QStringLiteral("lblElapsed"),
                       {kRightColumn + m_elapsedCaption->width() + 6, 146, 56, 22});
    m_elapsed->setFrameShape(QFrame::Panel);
    m_elapsed->setFrameShadow(QFrame::Sunken);
    m_elapsed->setAlignment(Qt::AlignCenter);
    m_elapsedTick = new QTimer(this);
    m_elapsedTick->setInterval(1000);
    connect(m_elapsedTick, &QTimer::timeout, this, &SerpAnalysisWindow::showElapsed);

    m_cancel = placed(new QPushButton(QStringLiteral("&Cancel"), area), QStringLiteral("Cmd"),
                      {kRightColumn, 178, 460 - kRightColumn, 44});
    m_cancel->setEnabled(false);
    m_run = placed(new QPushButton(QStringLiteral("Run"), area), QStringLiteral("cmdRun"),
                   {kRightColumn, 178, 460 - kRightColumn, 44});
    QFont bold = m_run->font();
    bold.setBold(true);
    bold.setPointSize(12);
    m_run->setFont(bold);
    m_run->setStyleSheet(QStringLiteral("QPushButton { background-color: #c0ffff; }"));
    m_status = placed(new QLabel(QStringLiteral(" "), area), QStringLiteral("Label9"),
                      {0, 0, twips(kWidthTwips), 20});
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);

    connect(m_phrase, &QLineEdit::returnPressed, this, &SerpAnalysisWindow::runRequested);
    connect(m_run, &QPushButton::clicked, this, &SerpAnalysisWindow::runRequested);
    connect(m_cancel, &QPushButton::clicked, this, &SerpAnalysisWindow::cancelRequested);
    for (QWidget *watched : {static_cast<QWidget *>(m_term), static_cast<QWidget *>(m_terms),
                             static_cast<QWidget *>(m_fromBox), static_cast<QWidget *>(m_toBox),
                             static_cast<QWidget *>(m_from)})
        watched->installEventFilter(this);
    area->installEventFilter(this);
}

void SerpAnalysisWindow::buildMenus()
{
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
    m_gapAction = menuBar()->addAction(QStringLiteral("&Gap analysis"), this,
                                       &SerpAnalysisWindow::openGapWindow);
}

void SerpAnalysisWindow::openGapWindow()
{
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
    return {m_search, m_items->menuAction(), m_ranges->menuAction(), m_minimize};
}

serp::RunInput SerpAnalysisWindow::input() const
{
    serp::RunInput input;
    input.phrase = m_phrase->text();
    for (int row = 0; row < m_terms->count(); ++row)
        input.terms.append(m_terms->item(row)->text());
    input.ranges = listedRanges();
    input.engineIndex = m_engine->currentIndex();
    input.caseSensitive = m_case->isChecked();
    return input;
}

QList<serp::SerpRange> SerpAnalysisWindow::listedRanges() const
{
    QList<serp::SerpRange> ranges;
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
    m_from->addItem(QString::number(outcome.range->from));
    m_to->addItem(QString::number(outcome.range->to));
    m_fromBox->clear();
    m_toBox->clear();
    m_fromBox->setFocus();
}

void SerpAnalysisWindow::removeRange()
{
    QListWidgetItem *current = m_from->currentItem();
    if (!current || !current->isSelected())
        return;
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
    setFixedHeight(qMax(menuBar()->sizeHint().height(), twips(twipsHigh) - frame));
}

void SerpAnalysisWindow::setControlsEnabled(bool enabled)
{
    for (QWidget *child : m_area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
    for (QAction *action : menuActions())
        action->setEnabled(enabled);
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
        m_clock.start();
        showElapsed();
        m_elapsedTick->start();
        return;
    }
    if (m_elapsedTick->isActive())
        showElapsed();
    m_elapsedTick->stop();
}

void SerpAnalysisWindow::showElapsed()
{
    const qint64 seconds = m_clock.isValid() ? m_clock.elapsed() / 1000 : 0;
    m_elapsed->setText(
        QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void SerpAnalysisWindow::keepRangesForRun()
{
    m_runFrom->clear();
    m_runTo->clear();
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
    if (index < m_runFrom->count() && index < m_runTo->count()) {
        m_from->addItem(m_runFrom->item(int(index))->text());
        m_to->addItem(m_runTo->item(int(index))->text());
    }
}

void SerpAnalysisWindow::restoreRangeLists()
{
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
    if (watched == m_area && event->type() == QEvent::Resize) {
        // The status line runs along the bottom whatever the height.
        m_status->setGeometry(0, qMax(0, m_area->height() - 20), m_area->width(), 20);
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                           !(key->modifiers() & Qt::ControlModifier);
        if (filterKey(watched, key->key(), typed ? key->text() : QString()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void SerpAnalysisWindow::closeEvent(QCloseEvent *event)
{
    emit closed();
    QMainWindow::closeEvent(event);
}

} // namespace qm::gui
