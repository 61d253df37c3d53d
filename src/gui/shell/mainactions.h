#pragma once

#include <QObject>

class QAction;
class QMainWindow;
class QToolBar;

namespace qm::gui {

// The main window's commands: the menus and the tool bar (BarraEstandar) share them.
class MainActions : public QObject
{
    Q_OBJECT
public:
    explicit MainActions(QMainWindow *window);

    QAction *exitAction = nullptr; // MnuExit
    QAction *backAction = nullptr;
    QAction *forwardAction = nullptr;
    QAction *stopAction = nullptr;
    QAction *refreshAction = nullptr;
    QAction *homeAction = nullptr;
    QAction *spiderAction = nullptr;      // the spider run alone
    QAction *exportAction = nullptr;      // export of the selected keyword rows
    QAction *pathomirAction = nullptr;    // Ctrl+M, site analysis (modal)
    QAction *rankodexAction = nullptr;    // Ctrl+A, search-results analysis (modeless)
    QAction *lumbraSeparator = nullptr;   // mnuSepLumbra
    QAction *lumbraExecAction = nullptr;  // mnuLumbraExec
    QAction *preferencesAction = nullptr; // MnuPreferences
    QAction *contentsAction = nullptr;    // MnuContents
    QAction *aboutAction = nullptr;       // MnuAbout

    // The tool bar's own buttons; "Run" is the full harvest, the others share the menus' actions.
    QToolBar *toolBar = nullptr;
    QAction *runAction = nullptr; // SPIDER

    // The tool bar button with this key (letter case ignored), or nullptr.
    QAction *toolButtonAction(const QString &key) const;

private:
    void buildMenus(QMainWindow *window);
    void buildToolBar(QMainWindow *window);
};

} // namespace qm::gui
