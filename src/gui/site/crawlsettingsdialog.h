#pragma once

#include "gui/site/crawlsettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace qm::gui {

// "Crawl settings" (dlgCrawlSettings): what the site window's standard crawls take (depth,
// include and exclude patterns, subdomains) and send their site (headers, cookies, a Basic
// user), and whether pages run their scripts. OK takes the settings only when they are usable;
// otherwise the dialog says why in its own problem line and stays open.
class CrawlSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    CrawlSettingsDialog(const CrawlSettings &settings, QWidget *parent = nullptr);

    // What the controls say now.
    CrawlSettings settings() const;

    QSpinBox *depthBox() const { return m_depth; }
    QPlainTextEdit *includeEdit() const { return m_include; }
    QPlainTextEdit *excludeEdit() const { return m_exclude; }
    QCheckBox *subdomainsBox() const { return m_subdomains; }
    QPlainTextEdit *headersEdit() const { return m_headers; }
    QPlainTextEdit *cookiesEdit() const { return m_cookies; }
    QLineEdit *authUserEdit() const { return m_authUser; }
    QCheckBox *runScriptsBox() const { return m_runScripts; }
    QLabel *problemLabel() const { return m_problem; }

    void accept() override;

private:
    QPlainTextEdit *linesEdit(const QString &name, const QStringList &lines,
                              const QString &placeholder);

    QSpinBox *m_depth = nullptr;
    QPlainTextEdit *m_include = nullptr;
    QPlainTextEdit *m_exclude = nullptr;
    QCheckBox *m_subdomains = nullptr;
    QPlainTextEdit *m_headers = nullptr;
    QPlainTextEdit *m_cookies = nullptr;
    QLineEdit *m_authUser = nullptr;
    QCheckBox *m_runScripts = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace qm::gui
