/*
 * Keeps the session's harvest and polite-fetching settings in step with the dialog's controls for
 * as long as it is loaded. Each control change writes into the dialog's own copies, m_settings or
 * m_politeness, and publish() or publishPoliteness() hands that copy to AppSession at once. The
 * time-out box sits behind an event filter, so typed characters, pastes, middle-button pastes,
 * input-method text and the menu's Paste all go through a digits-only check. OK checks and stores
 * the connection settings before handing anything else on. Cancel, Escape and the close box all
 * end in cancel(), which restores the defaults and deletes the dialog.
 */
#include "gui/shell/optionsdialog.h"

#include "gui/common/appsession.h"
#include "gui/common/connectionsettings.h"
#include "gui/common/flatcombobox.h"
#include "gui/common/rememberedpoliteness.h"
#include "gui/common/userprompts.h"
#include "gui/shell/twips.h"
#include "store/registrystore.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace qm::gui {

namespace {

// Only keys that type a character go through the digits filter. Tab and Escape move the focus
// and cancel the dialog, Delete edits: none of them is typed, though each carries a text.
bool typesCharacter(const QKeyEvent &key)
{
    // Keys with no text, such as arrows, Home or function keys, and Ctrl or Alt chords like
    // Ctrl+A, count as untyped, so the box handles them itself.
    if (key.text().isEmpty() || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // These keys carry a text but do not insert it, so sending them to the digits filter would
    // wrongly refuse them.
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    default:
        return true;
    }
}

} // namespace

// m_politeness starts from the session's current polite-fetching settings, while m_settings starts
// as a default-constructed HarvestSettings.
OptionsDialog::OptionsDialog(QWidget *parent)
    : QDialog(parent), m_politeness(AppSession::instance().politeness())
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(false);
    // Closing deletes the dialog, so the main window's QPointer to it becomes null and a later
    // Options opens a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    // The spider options are tab 0 and the connections tab is 1; acceptConnections() switches to
    // index 1 by number, so this order must stay.
    const int tab = m_tabs->addTab(buildPage(), QStringLiteral("Spider Options"));
    m_tabs->setTabToolTip(tab, QStringLiteral("Set Options for Group 1"));
    const int connections = m_tabs->addTab(buildConnectionsPage(), QStringLiteral("Connections"));
    m_tabs->setTabToolTip(connections, QStringLiteral("The proxy and the crawl store"));

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(3);

    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    // Enter does not press OK.
    for (QPushButton *button : {cancelButton, okButton}) {
        // With neither flag set, Enter in a line edit triggers no button, so OK runs only on a
        // click.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMinimumWidth(twips(1100));
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    connect(cancelButton, &QPushButton::clicked, this, &OptionsDialog::cancel);
    connect(okButton, &QPushButton::clicked, this, &OptionsDialog::acceptOptions);
    // WindowShortcut lets Ctrl+Tab work from any control in the dialog, not only when the tab bar
    // has focus.
    auto *nextTab = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Tab")), this);
    nextTab->setContext(Qt::WindowShortcut);
    connect(nextTab, &QShortcut::activated, this, &OptionsDialog::selectNextTab);

    // The list is filled before sizing, so the size hint below already counts its content.
    showExcludeWords();
    // The fixed size is at least the twips minimum in each direction and grows only if the
    // layout's hint is larger; the user cannot resize the dialog.
    setFixedSize(qMax(twips(4170), sizeHint().width()), qMax(twips(6630), sizeHint().height()));
    // Loading the dialog puts its defaults in force.
    publish();
}

QWidget *OptionsDialog::buildPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picOptions_0"));
    auto *grid = new QGridLayout(page);

    auto *maxCaption = new QLabel(QStringLiteral("Max number of pages to spider:"), page);
    maxCaption->setObjectName(QStringLiteral("Label5"));
    m_maxPages = new FlatComboBox(page);
    m_maxPages->setObjectName(QStringLiteral("CmbMaxPages"));
    m_maxPages->setFixedWidth(twips(1050));
    m_maxPages->addItems(harvest::HarvestSettings::maxPagesChoices());
    // The initial values are set before the change handlers are connected further down, so
    // building the page publishes nothing by itself.
    m_maxPages->setEditText(m_settings.maxPages);
    grid->addWidget(maxCaption, 0, 0);
    grid->addWidget(m_maxPages, 0, 1);

    auto *frame = new QGroupBox(QStringLiteral("Exclude URLs with these words:"), page);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto *frameGrid = new QGridLayout(frame);
    m_excludeEdit = new QLineEdit(frame);
    m_excludeEdit->setObjectName(QStringLiteral("TxtExclude"));
    m_excludeList = new QListWidget(frame);
    m_excludeList->setObjectName(QStringLiteral("LstExclude"));
    // In MultiSelection each click toggles a row, and Delete removes every selected row at once.
    m_excludeList->setSelectionMode(QAbstractItemView::MultiSelection);
    auto *add = new QPushButton(QStringLiteral("Add"), frame);
    add->setObjectName(QStringLiteral("CmdAdd"));
    auto *remove = new QPushButton(QStringLiteral("Delete"), frame);
    remove->setObjectName(QStringLiteral("CmdDelete"));
    for (QPushButton *button : {add, remove})
        button->setAutoDefault(false);
    frameGrid->addWidget(m_excludeEdit, 0, 0, 1, 3);
    frameGrid->addWidget(m_excludeList, 1, 0, 1, 3);
    frameGrid->addWidget(add, 2, 0);
    frameGrid->setColumnStretch(1, 1);
    frameGrid->addWidget(remove, 2, 2);
    grid->addWidget(frame, 1, 0, 1, 2);

    m_oneUrlPerDomain = new QCheckBox(QStringLiteral("Spider one URL per domain."), page);
    m_oneUrlPerDomain->setObjectName(QStringLiteral("Check1"));
    m_oneUrlPerDomain->setChecked(m_settings.oneUrlPerDomain);
    grid->addWidget(m_oneUrlPerDomain, 2, 0, 1, 2);

    auto *parallelCaption = new QLabel(QStringLiteral("Parallel requests:"), page);
    parallelCaption->setObjectName(QStringLiteral("lblParallel"));
    m_parallel = new QSpinBox(page);
    m_parallel->setObjectName(QStringLiteral("spnParallel"));
    // The handler below also clamps the value, so the stored count stays in the harvest's bounds
    // even when the value comes from code and not the arrows.
    m_parallel->setRange(harvest::HarvestSettings::kMinParallelRequests,
                         harvest::HarvestSettings::kMaxParallelRequests);
    m_parallel->setValue(m_settings.parallelRequests);
    m_parallel->setFixedWidth(twips(1050));
    grid->addWidget(parallelCaption, 3, 0);
    grid->addWidget(m_parallel, 3, 1);
    addRateRow(page, grid, 4);

    auto *timeoutCaption = new QLabel(QStringLiteral("Request TimeOut (seconds):"), page);
    timeoutCaption->setObjectName(QStringLiteral("Label4"));
    m_timeout = new QLineEdit(m_settings.requestTimeout, page);
    m_timeout->setObjectName(QStringLiteral("Text2"));
    // At most two characters are accepted, so the largest time-out that can be entered is 99.
    m_timeout->setMaxLength(2);
    m_timeout->setAlignment(Qt::AlignCenter);
    m_timeout->setFixedWidth(twips(600));
    m_timeout->installEventFilter(this);
    // Drops would bypass the filter; pastes (keys, menu, middle button) go through it.
    m_timeout->setAcceptDrops(false);
    // A custom menu is needed because the box's built-in Paste would insert the clipboard without
    // the digits filter.
    m_timeout->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_timeout, &QWidget::customContextMenuRequested, this, &OptionsDialog::showTimeoutMenu);
    grid->addWidget(timeoutCaption, 5, 0);
    grid->addWidget(m_timeout, 5, 1, Qt::AlignLeft);
    addSerpPaceRow(page, grid, 6);
    addRobotsRows(page, grid, 7);
    // Row 1, the exclude frame, takes all the extra height, so the list grows while the other rows
    // keep their size.
    grid->setRowStretch(1, 1);

    connect(add, &QPushButton::clicked, this, &OptionsDialog::addExcludeWord);
    connect(remove, &QPushButton::clicked, this, &OptionsDialog::deleteSelectedWords);
    // Each handler updates the copy and publishes it right away, so the session follows every edit
    // and not only OK.
    connect(m_maxPages, &QComboBox::editTextChanged, this, [this](const QString &text) {
        m_settings.maxPages = text;
        publish();
    });
    connect(m_oneUrlPerDomain, &QCheckBox::toggled, this, [this](bool checked) {
        m_settings.oneUrlPerDomain = checked;
        publish();
    });
    connect(m_parallel, &QSpinBox::valueChanged, this, [this](int value) {
        m_settings.parallelRequests = harvest::HarvestSettings::clampParallelRequests(value);
        publish();
    });
    // textChanged also fires for insert() in pasteIntoTimeout(), so filtered pastes are published
    // just like typed digits.
    connect(m_timeout, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_settings.requestTimeout = text;
        publish();
    });
    return page;
}

// Where the program connects. Unlike the spider options, these take effect at OK and are
// kept between starts; Cancel leaves the kept ones in force.
QWidget *OptionsDialog::buildConnectionsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picOptions_1"));
    auto *layout = new QVBoxLayout(page);
    // With no registry both boxes start empty, and OK still applies the proxy but saves neither
    // value.
    const store::RegistryStore *registry = AppSession::instance().registry();

    auto *proxyCaption = new QLabel(QStringLiteral("&Proxy (host:port):"), page);
    proxyCaption->setObjectName(QStringLiteral("lblProxy"));
    m_proxy = new QLineEdit(registry ? readProxySetting(*registry) : QString(), page);
    m_proxy->setObjectName(QStringLiteral("txtProxy"));
    m_proxy->setPlaceholderText(QStringLiteral("From http_proxy, https_proxy and no_proxy"));
    m_proxy->setToolTip(QStringLiteral(
        "Every request goes through this proxy, except to this computer. Empty: the "
        "environment's http_proxy, https_proxy and no_proxy, as the command line reads them."));
    proxyCaption->setBuddy(m_proxy);

    auto *storeCaption = new QLabel(QStringLiteral("Crawl &store:"), page);
    storeCaption->setObjectName(QStringLiteral("lblCrawlStore"));
    m_crawlStore = new QLineEdit(registry ? readCrawlStoreSetting(*registry) : QString(), page);
    m_crawlStore->setObjectName(QStringLiteral("txtCrawlStore"));
    m_crawlStore->setPlaceholderText(QStringLiteral("The default file"));
    m_crawlStore->setToolTip(QStringLiteral(
        "Where the site analysis keeps its history: a file's full path, or a server as "
        "postgresql://user@host:port/dbname (the password from ~/.pgpass or PGPASSWORD, never "
        "here). Used from the next opening of the site analysis."));
    storeCaption->setBuddy(m_crawlStore);

    for (QWidget *widget :
         {static_cast<QWidget *>(proxyCaption), static_cast<QWidget *>(m_proxy),
          static_cast<QWidget *>(storeCaption), static_cast<QWidget *>(m_crawlStore)})
        layout->addWidget(widget);
    layout->addStretch(1);
    return page;
}

bool OptionsDialog::acceptConnections()
{
    // Both checks run before the loop, and the proxy is tested first. If both values are bad, only
    // the proxy's problem is shown; the store's appears on the next OK.
    for (const auto &[edit, problem] :
         {std::pair{m_proxy, proxySettingProblem(m_proxy->text())},
          std::pair{m_crawlStore, crawlStoreSettingProblem(m_crawlStore->text())}}) {
        if (problem.isEmpty())
            continue;
        // Focus moves to the bad box and the method returns false, so acceptOptions() leaves the
        // dialog open.
        m_tabs->setCurrentIndex(1);
        edit->setFocus();
        showMessage(this, problem, text::MessageKind::Warning);
        return false;
    }
    // The proxy takes effect in the running program even without a registry; saving it for the
    // next start needs one.
    useProxySetting(m_proxy->text());
    if (const store::RegistryStore *registry = AppSession::instance().registry()) {
        writeProxySetting(*registry, m_proxy->text());
        writeCrawlStoreSetting(*registry, m_crawlStore->text());
    }
    return true;
}

// The pace of the SERP analysis's results pages: engines answer a quick series with checks.
void OptionsDialog::addSerpPaceRow(QWidget *page, QGridLayout *grid, int row)
{
    auto *caption = new QLabel(QStringLiteral("Results pages: one every (seconds):"), page);
    caption->setObjectName(QStringLiteral("lblSerpPace"));
    m_serpPace = new QSpinBox(page);
    m_serpPace->setObjectName(QStringLiteral("spnSerpPace"));
    // The range starts at 0, so the results pages can also come with no wait between them.
    m_serpPace->setRange(0, harvest::HarvestSettings::kMaxSerpPaceSeconds);
    m_serpPace->setValue(m_settings.serpPaceSeconds);
    m_serpPace->setFixedWidth(twips(1050));
    caption->setBuddy(m_serpPace);
    grid->addWidget(caption, row, 0);
    grid->addWidget(m_serpPace, row, 1);
    connect(m_serpPace, &QSpinBox::valueChanged, this, [this](int value) {
        m_settings.serpPaceSeconds = value;
        publish();
    });
}

// Beside "Parallel requests": the pace per host, 0 for none.
void OptionsDialog::addRateRow(QWidget *page, QGridLayout *grid, int row)
{
    auto *caption = new QLabel(QStringLiteral("Requests per second per host:"), page);
    caption->setObjectName(QStringLiteral("lblRate"));
    m_rate = new QSpinBox(page);
    m_rate->setObjectName(QStringLiteral("spnRate"));
    m_rate->setRange(0, web::PolitenessSettings::kMaxRequestsPerSecond);
    // At 0 the box shows "No limit" in place of the number, but the value stored and published is
    // still 0.
    m_rate->setSpecialValueText(QStringLiteral("No limit"));
    m_rate->setValue(m_politeness.requestsPerSecond);
    m_rate->setFixedWidth(twips(1050));
    caption->setBuddy(m_rate);
    grid->addWidget(caption, row, 0);
    grid->addWidget(m_rate, row, 1);
    connect(m_rate, &QSpinBox::valueChanged, this, [this](int value) {
        m_politeness.requestsPerSecond = value;
        publishPoliteness();
    });
}

void OptionsDialog::addRobotsRows(QWidget *page, QGridLayout *grid, int row)
{
    m_robots = new QCheckBox(QStringLiteral("Respect robots.txt"), page);
    m_robots->setObjectName(QStringLiteral("chkRobots"));
    m_robots->setChecked(m_politeness.respectRobots);
    auto *caption = new QLabel(QStringLiteral("User agent:"), page);
    caption->setObjectName(QStringLiteral("lblUserAgent"));
    m_userAgent = new QLineEdit(m_politeness.userAgent, page);
    m_userAgent->setObjectName(QStringLiteral("txtUserAgent"));
    m_userAgent->setPlaceholderText(defaultPoliteness().userAgent);
    // A user agent longer than the box shows its beginning, not its end.
    m_userAgent->setCursorPosition(0);
    m_userAgent->setToolTip(QStringLiteral("Empty: the program's own"));
    caption->setBuddy(m_userAgent);
    grid->addWidget(m_robots, row, 0, 1, 2);
    grid->addWidget(caption, row + 1, 0, 1, 2);
    grid->addWidget(m_userAgent, row + 2, 0, 1, 2);
    connect(m_robots, &QCheckBox::toggled, this, [this](bool checked) {
        m_politeness.respectRobots = checked;
        publishPoliteness();
    });
    connect(m_userAgent, &QLineEdit::textChanged, this, [this](const QString &text) {
        // A blank box, or one the header could not carry, stands for the program's own name.
        m_politeness.userAgent =
            web::isUsableUserAgent(text) ? text.trimmed() : defaultPoliteness().userAgent;
        publishPoliteness();
    });
}

void OptionsDialog::showExcludeWords()
{
    // The list is rebuilt from m_settings each time, so row n is always excludeWords[n], which
    // deleteSelectedWords() relies on when it passes row indexes.
    m_excludeList->clear();
    m_excludeList->addItems(m_settings.excludeWords);
}

void OptionsDialog::publish()
{
    // Once cancel() has begun, a change signal arriving later cannot overwrite the defaults it has
    // just put in force.
    if (!m_unloading)
        AppSession::instance().setHarvestSettings(m_settings);
}

void OptionsDialog::publishPoliteness()
{
    if (!m_unloading)
        AppSession::instance().setPoliteness(m_politeness);
}

void OptionsDialog::addExcludeWord()
{
    // A negative row means the word was not added, so the box keeps its text and nothing is
    // published.
    const int row = m_settings.addExcludeWord(m_excludeEdit->text());
    if (row < 0)
        return;
    m_excludeEdit->clear();
    showExcludeWords();
    publish();
}

void OptionsDialog::deleteSelectedWords()
{
    // Rows are gathered in ascending order from the list, whose rows match the indexes of
    // excludeWords.
    QList<int> rows;
    for (int row = 0; row < m_excludeList->count(); ++row) {
        if (m_excludeList->item(row)->isSelected())
            rows.append(row);
    }
    m_settings.removeExcludeWords(rows);
    showExcludeWords();
    publish();
}

void OptionsDialog::acceptOptions()
{
    // If the connection settings are refused, nothing else is handed on: the time-out and
    // politeness stay as they were, and the dialog stays open.
    if (!acceptConnections())
        return;
    // The time-out text is handed to the session only here, while m_settings.requestTimeout
    // already follows every change.
    AppSession::instance().setSerpTimeoutText(m_timeout->text());
    AppSession::instance().rememberPoliteness();
    // Hiding keeps the dialog loaded, so its settings remain in force; closing it would run
    // cancel() through closeEvent and undo them.
    hide();
}

void OptionsDialog::cancel()
{
    // reject(), closeEvent() and the Cancel button all lead here; a second call, such as a close
    // arriving during the first, does nothing.
    if (m_unloading)
        return;
    m_unloading = true;
    // Unloaded, the dialog's defaults are in force again.
    AppSession::instance().setHarvestSettings(harvest::HarvestSettings::defaults());
    AppSession::instance().restorePoliteness();
    // Calling the base class skips the overridden reject(), which would only call cancel() again.
    QDialog::reject();
    // deleteLater() because cancel() can run inside the dialog's own button signal or close event,
    // where deleting at once would destroy the sender mid-call.
    deleteLater();
}

void OptionsDialog::reject()
{
    cancel();
}

void OptionsDialog::closeEvent(QCloseEvent *event)
{
    cancel();
    event->accept();
}

void OptionsDialog::selectNextTab()
{
    // The index wraps around: with two tabs, (1 + 1) % 2 = 0, so from Connections the next tab is
    // Spider Options.
    m_tabs->setCurrentIndex((m_tabs->currentIndex() + 1) % m_tabs->count());
}

bool OptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only the time-out box is filtered; events for any other watched object go to the base class.
    if (watched == m_timeout && filterTimeoutEvent(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// True when the event was dealt with here: a key the filter refuses, or text arriving whole.
bool OptionsDialog::filterTimeoutEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The platform's paste keys, such as Ctrl+V, are swallowed so the box's own paste never
        // runs, and the clipboard text goes through the filter instead.
        if (key->matches(QKeySequence::Paste)) {
            pasteIntoTimeout(QGuiApplication::clipboard()->text());
            return true;
        }
        if (!typesCharacter(*key))
            return false;
        // A key that passes returns false so the box inserts it as usual; a refused key is
        // swallowed and its message is shown.
        const harvest::KeyVerdict verdict = harvest::digitsOnlyKey(key->key());
        if (verdict.passes)
            return false;
        showMessage(this, verdict.message, text::MessageKind::Information);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection on desktops that have one.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::MiddleButton)
            return false;
        // Both press and release are swallowed so the box's own selection paste never runs; the
        // filtered paste happens once, on release.
        if (event->type() == QEvent::MouseButtonRelease)
            pasteIntoTimeout(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
    case QEvent::InputMethod: {
        const auto *input = static_cast<QInputMethodEvent *>(event);
        // Only committed text is filtered; events with no commit string, such as text still being
        // composed, reach the box unchanged.
        if (input->commitString().isEmpty())
            return false;
        pasteIntoTimeout(input->commitString());
        return true;
    }
    default:
        return false;
    }
}

void OptionsDialog::pasteIntoTimeout(const QString &text)
{
    // digitsOnlyText splits the text into what may be kept and a message about what was dropped.
    // The kept part is inserted at the cursor, so it replaces any selection, as a paste would.
    const harvest::FilteredText filtered = harvest::digitsOnlyText(text);
    if (!filtered.kept.isEmpty())
        m_timeout->insert(filtered.kept);
    if (!filtered.message.isEmpty())
        showMessage(this, filtered.message, text::MessageKind::Information);
}

// The box's own menu, with Paste through the filter. It pops up and returns at once.
void OptionsDialog::showTimeoutMenu(const QPoint &position)
{
    // createStandardContextMenu() returns a new menu; WA_DeleteOnClose frees it once it closes,
    // because popup() does not wait for it.
    QMenu *menu = m_timeout->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("timeoutMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The box's own Paste action, known by its caption (translated as the box translates it).
    const QString pasteCaption = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != pasteCaption)
            continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        // Every existing receiver of triggered is removed, so the box's unfiltered paste does not
        // also run alongside the filtered one.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
                [this] { pasteIntoTimeout(QGuiApplication::clipboard()->text()); });
    }
    menu->popup(m_timeout->mapToGlobal(position));
}

} // namespace qm::gui
