#pragma once

#include "harvest/harvestsettings.h"
#include "web/politenesssettings.h"

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace qm::gui {

class FlatComboBox;

// The options dialog (frmOptions), modeless. While it is loaded its controls are the settings
// in force (the session follows every change); OK hands the time-out on, remembers the polite-
// fetching settings for the next start and hides it; Cancel, Escape and the close box unload
// it, so the defaults apply again, and the polite-fetching settings as last remembered.
class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsDialog(QWidget *parent = nullptr);

    harvest::HarvestSettings settings() const { return m_settings; }

    FlatComboBox *maxPagesBox() const { return m_maxPages; }
    QLineEdit *excludeEdit() const { return m_excludeEdit; }
    QListWidget *excludeList() const { return m_excludeList; }
    QLineEdit *timeoutEdit() const { return m_timeout; }
    QSpinBox *parallelBox() const { return m_parallel; }
    QSpinBox *rateBox() const { return m_rate; }
    QSpinBox *serpPaceBox() const { return m_serpPace; }
    QCheckBox *robotsBox() const { return m_robots; }
    QLineEdit *userAgentEdit() const { return m_userAgent; }
    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *proxyEdit() const { return m_proxy; }
    QLineEdit *crawlStoreEdit() const { return m_crawlStore; }

    void addExcludeWord();
    void deleteSelectedWords();
    // OK. A proxy or crawl store the program cannot use is refused with a message, and the
    // dialog stays.
    void acceptOptions();
    void cancel(); // Cancel: unload

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPage();
    QWidget *buildConnectionsPage();
    bool acceptConnections();
    void addRateRow(QWidget *page, QGridLayout *grid, int row);
    void addSerpPaceRow(QWidget *page, QGridLayout *grid, int row);
    void addRobotsRows(QWidget *page, QGridLayout *grid, int row);
    void showExcludeWords();
    void publish();
    void publishPoliteness();
    void selectNextTab();
    // Text that arrives whole in the time-out box goes through the digits filter as if typed.
    void pasteIntoTimeout(const QString &text);
    void showTimeoutMenu(const QPoint &position);
    bool filterTimeoutEvent(QEvent *event);

    harvest::HarvestSettings m_settings;
    web::PolitenessSettings m_politeness;
    QTabWidget *m_tabs = nullptr;
    FlatComboBox *m_maxPages = nullptr;
    QLineEdit *m_excludeEdit = nullptr;
    QListWidget *m_excludeList = nullptr;
    QCheckBox *m_oneUrlPerDomain = nullptr;
    QSpinBox *m_parallel = nullptr;
    QLineEdit *m_timeout = nullptr;
    QSpinBox *m_rate = nullptr;
    QSpinBox *m_serpPace = nullptr;
    QCheckBox *m_robots = nullptr;
    QLineEdit *m_userAgent = nullptr;
    QLineEdit *m_proxy = nullptr;
    QLineEdit *m_crawlStore = nullptr;
    bool m_unloading = false;
};

} // namespace qm::gui
