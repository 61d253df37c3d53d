#pragma once

#include "harvest/harvestsettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace qm::gui {

class FlatComboBox;

// The options dialog (frmOptions), modeless. While it is loaded its controls are the settings
// in force (the session follows every change); OK hands the time-out on and hides it; Cancel,
// Escape and the close box unload it, so the defaults apply again.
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
    QTabWidget *tabs() const { return m_tabs; }

    void addExcludeWord();
    void deleteSelectedWords();
    void acceptOptions(); // OK
    void cancel();        // Cancel: unload

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPage();
    void showExcludeWords();
    void publish();
    void selectNextTab();

    harvest::HarvestSettings m_settings;
    QTabWidget *m_tabs = nullptr;
    FlatComboBox *m_maxPages = nullptr;
    QLineEdit *m_excludeEdit = nullptr;
    QListWidget *m_excludeList = nullptr;
    QCheckBox *m_oneUrlPerDomain = nullptr;
    QSpinBox *m_parallel = nullptr;
    QLineEdit *m_timeout = nullptr;
    bool m_unloading = false;
};

} // namespace qm::gui
