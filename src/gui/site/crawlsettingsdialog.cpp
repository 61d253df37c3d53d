/*
 * Builds the Crawl settings dialog from a CrawlSettings value and turns its controls back into
 * one. The constructor fills two groups: one for scope (depth, include and exclude patterns,
 * subdomains, scripts) and one for requests (headers, cookies, Basic user). Each multi-line field
 * comes from linesEdit. settings() reads every control afresh, so it includes edits made since the
 * dialog opened. accept() checks that value with crawlSettingsProblem and closes only when the
 * answer is empty; otherwise it shows the sentence in the problem label and stays open.
 */
#include "gui/site/crawlsettingsdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qm::gui {

namespace {

// Top of the depth box's range. With 0 shown as No limit, the box spans 0 through a million.
constexpr int kMostDepth = 1'000'000;

// One entry per line; blank lines and the blanks around an entry are dropped.
QStringList linesOf(const QPlainTextEdit *edit)
{
    // Example: the text "  a \n\n b " gives ["a", "b"], and an empty edit gives an empty list.
    QStringList lines;
    for (const QString &line : edit->toPlainText().split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

} // namespace

CrawlSettingsDialog::CrawlSettingsDialog(const CrawlSettings &settings, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCrawlSettings"));
    setWindowTitle(QStringLiteral("Crawl settings"));
    // Clears the context-help hint so the title bar has no help button on platforms that draw one.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *scope = new QGroupBox(QStringLiteral("What is crawled"), this);
    auto *scopeForm = new QFormLayout(scope);
    m_depth = new QSpinBox(scope);
    m_depth->setObjectName(QStringLiteral("spnDepth"));
    m_depth->setRange(0, kMostDepth);
    // The special text replaces the minimum, so the box reads No limit where its value is 0.
    m_depth->setSpecialValueText(QStringLiteral("No limit"));
    // The range is set before the value, so a stored depth above the spin box's default maximum of
    // 99 is not clamped; depths above a million still are.
    m_depth->setValue(settings.depth);
    // Wide enough for seven digits, which covers the largest allowed value, plus a fixed 40
    // pixels.
    m_depth->setMaximumWidth(m_depth->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
                             40);
    m_depth->setToolTip(QStringLiteral("Link steps from the start page; 0 for no limit."));
    scopeForm->addRow(QStringLiteral("&Depth:"), m_depth);
    // linesEdit parents the edit to the dialog; addRow then moves it into the scope group.
    m_include = linesEdit(QStringLiteral("txtInclude"), settings.include,
                          QStringLiteral("One regular expression a line; when any, an address "
                                         "must match one (the start page is always crawled)"));
    scopeForm->addRow(QStringLiteral("&Include:"), m_include);
    m_exclude = linesEdit(QStringLiteral("txtExclude"), settings.exclude,
                          QStringLiteral("One regular expression a line; an address matching "
                                         "one is left out"));
    scopeForm->addRow(QStringLiteral("E&xclude:"), m_exclude);
    m_subdomains =
        new QCheckBox(QStringLiteral("Hosts under the site's domain are the &site"), scope);
    m_subdomains->setObjectName(QStringLiteral("chkSubdomains"));
    m_subdomains->setChecked(settings.subdomains);
    scopeForm->addRow(m_subdomains);
    m_runScripts = new QCheckBox(QStringLiteral("Run the pages' scripts"), scope);
    m_runScripts->setObjectName(QStringLiteral("chkRunScripts"));
    m_runScripts->setChecked(settings.runScripts);
    scopeForm->addRow(m_runScripts);

    auto *requests = new QGroupBox(QStringLiteral("What the site is sent"), this);
    auto *requestForm = new QFormLayout(requests);
    m_headers = linesEdit(QStringLiteral("txtHeaders"), settings.headers,
                          QStringLiteral("Name: value, one a line"));
    requestForm->addRow(QStringLiteral("&Headers:"), m_headers);
    m_cookies = linesEdit(QStringLiteral("txtCookies"), settings.cookies,
                          QStringLiteral("name=value, one a line"));
    requestForm->addRow(QStringLiteral("&Cookies:"), m_cookies);
    m_authUser = new QLineEdit(settings.authUser, requests);
    m_authUser->setObjectName(QStringLiteral("txtAuthUser"));
    m_authUser->setPlaceholderText(QStringLiteral("none"));
    requestForm->addRow(QStringLiteral("Log in as (HTTP &Basic):"), m_authUser);
    auto *note = new QLabel(
        QStringLiteral("Sent only to the site, never to other hosts. The password is asked "
                       "when a crawl starts and never kept. Cookies and the values of "
                       "Authorization and Cookie headers are kept until the program ends, "
                       "never saved."),
        requests);
    note->setObjectName(QStringLiteral("lblSecrets"));
    note->setWordWrap(true);
    requestForm->addRow(note);

    // Stays hidden until accept() finds a problem.
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    // Goes to the accept() override, so OK validates before the dialog can close; Cancel closes
    // without any check.
    connect(buttons, &QDialogButtonBox::accepted, this, &CrawlSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CrawlSettingsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // Equal stretch factors split any extra height between the two groups, while the problem line
    // and buttons keep their natural height.
    layout->addWidget(scope, 1);
    layout->addWidget(requests, 1);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    // Fixed starting width; the height is whatever the layout asks for.
    resize(560, sizeHint().height());
}

QPlainTextEdit *CrawlSettingsDialog::linesEdit(const QString &name, const QStringList &lines,
                                               const QString &placeholder)
{
    // Joining with newlines is the inverse of linesOf, except that blank and padded lines are
    // dropped when the text is read back.
    auto *edit = new QPlainTextEdit(lines.join(u'\n'), this);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    // No wrapping, so each line on screen is one entry and a long pattern never looks like two.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves focus instead of typing a tab character into an entry.
    edit->setTabChangesFocus(true);
    // Tall enough for four lines of text plus 12 pixels of frame and margin.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
    return edit;
}

CrawlSettings CrawlSettingsDialog::settings() const
{
    // Starts from the defaults, but every field is overwritten below, so the result depends only
    // on the controls.
    CrawlSettings settings;
    settings.depth = m_depth->value();
    settings.include = linesOf(m_include);
    settings.exclude = linesOf(m_exclude);
    settings.subdomains = m_subdomains->isChecked();
    settings.headers = linesOf(m_headers);
    settings.cookies = linesOf(m_cookies);
    // Trimmed so a user name of only blanks becomes empty, which means no Basic credentials.
    settings.authUser = m_authUser->text().trimmed();
    settings.runScripts = m_runScripts->isChecked();
    return settings;
}

void CrawlSettingsDialog::accept()
{
    // Validates what the controls hold at the moment OK is pressed.
    const QString problem = crawlSettingsProblem(settings());
    m_problem->setText(problem);
    // The label shows only while there is a problem; when there is none, the dialog closes just
    // after.
    m_problem->setVisible(!problem.isEmpty());
    if (problem.isEmpty())
        QDialog::accept();
}

} // namespace qm::gui
