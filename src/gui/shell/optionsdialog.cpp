#include "gui/shell/optionsdialog.h"

#include "gui/common/appsession.h"
#include "gui/common/flatcombobox.h"
#include "gui/common/userprompts.h"
#include "gui/shell/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::gui {

namespace {

// Only keys that type a character go through the digits filter. Tab and Escape move the focus
// and cancel the dialog, Delete edits: none of them is typed, though each carries a text.
bool typesCharacter(const QKeyEvent &key)
{
    if (key.text().isEmpty() || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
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

OptionsDialog::OptionsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    const int tab = m_tabs->addTab(buildPage(), QStringLiteral("Spider Options"));
    m_tabs->setTabToolTip(tab, QStringLiteral("Set Options for Group 1"));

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
    auto *nextTab = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Tab")), this);
    nextTab->setContext(Qt::WindowShortcut);
    connect(nextTab, &QShortcut::activated, this, &OptionsDialog::selectNextTab);

    showExcludeWords();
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
    m_parallel->setRange(harvest::HarvestSettings::kMinParallelRequests,
                         harvest::HarvestSettings::kMaxParallelRequests);
    m_parallel->setValue(m_settings.parallelRequests);
    m_parallel->setFixedWidth(twips(1050));
    grid->addWidget(parallelCaption, 3, 0);
    grid->addWidget(m_parallel, 3, 1);

    auto *timeoutCaption = new QLabel(QStringLiteral("Request TimeOut (seconds):"), page);
    timeoutCaption->setObjectName(QStringLiteral("Label4"));
    m_timeout = new QLineEdit(m_settings.requestTimeout, page);
    m_timeout->setObjectName(QStringLiteral("Text2"));
    m_timeout->setMaxLength(2);
    m_timeout->setAlignment(Qt::AlignCenter);
    m_timeout->setFixedWidth(twips(600));
    m_timeout->installEventFilter(this);
    grid->addWidget(timeoutCaption, 4, 0);
    grid->addWidget(m_timeout, 4, 1, Qt::AlignLeft);
    grid->setRowStretch(1, 1);

    connect(add, &QPushButton::clicked, this, &OptionsDialog::addExcludeWord);
    connect(remove, &QPushButton::clicked, this, &OptionsDialog::deleteSelectedWords);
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
    connect(m_timeout, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_settings.requestTimeout = text;
        publish();
    });
    return page;
}

void OptionsDialog::showExcludeWords()
{
    m_excludeList->clear();
    m_excludeList->addItems(m_settings.excludeWords);
}

void OptionsDialog::publish()
{
    if (!m_unloading)
        AppSession::instance().setHarvestSettings(m_settings);
}

void OptionsDialog::addExcludeWord()
{
    const int row = m_settings.addExcludeWord(m_excludeEdit->text());
    if (row < 0)
        return;
    m_excludeEdit->clear();
    showExcludeWords();
    publish();
}

void OptionsDialog::deleteSelectedWords()
{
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
    AppSession::instance().setSerpTimeoutText(m_timeout->text());
    hide();
}

void OptionsDialog::cancel()
{
    if (m_unloading)
        return;
    m_unloading = true;
    // Unloaded, the dialog's defaults are in force again.
    AppSession::instance().setHarvestSettings(harvest::HarvestSettings::defaults());
    QDialog::reject();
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
    m_tabs->setCurrentIndex((m_tabs->currentIndex() + 1) % m_tabs->count());
}

bool OptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_timeout && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (typesCharacter(*key)) {
            const harvest::KeyVerdict verdict = harvest::digitsOnlyKey(key->key());
            if (!verdict.passes) {
                showMessage(this, verdict.message, 64);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qm::gui
