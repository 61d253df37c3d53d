/*
 * Builds the main window's commands as QActions owned by the window, then places them in the menu
 * bar and in a fixed tool bar. Every pointer member is filled before buildMenus and buildToolBar
 * run, because both read them. Most tool bar buttons are separate actions that copy the enabled
 * state of the menu action they stand for and pass their clicks on to it. Run is the one button
 * whose action is the shared runAction itself, and no menu holds it. toolButtonAction finds a
 * button by object name.
 */
#include "gui/shell/mainactions.h"

#include "gui/common/pictures.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace qm::gui {

namespace {

// The action is owned by parent. The default empty sequence means no shortcut is set, so most
// commands get none.
QAction *makeAction(QObject *parent, const QString &caption, const QString &name,
                    const QKeySequence &shortcut = {})
{
    auto *action = new QAction(caption, parent);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

} // namespace

// The window is the QObject parent, so this object and every action it creates live as long as the
// window.
MainActions::MainActions(QMainWindow *window) : QObject(window)
{
    exitAction = makeAction(window, QStringLiteral("&Exit"), QStringLiteral("MnuExit"));
    backAction = makeAction(window, QStringLiteral("&Back"), QStringLiteral("MnuBack"));
    forwardAction = makeAction(window, QStringLiteral("&Forward"), QStringLiteral("MnuForward"));
    stopAction = makeAction(window, QStringLiteral("&Stop"), QStringLiteral("MnuStop"));
    refreshAction = makeAction(window, QStringLiteral("&Refresh"), QStringLiteral("MnuRefresh"));
    homeAction = makeAction(window, QStringLiteral("&Home"), QStringLiteral("MnuHome"));
    spiderAction = makeAction(window, QStringLiteral("&Spider"), QStringLiteral("MnuSpider"));
    exportAction = makeAction(window, QStringLiteral("&Export"), QStringLiteral("MnuExport"));
    pathomirAction = makeAction(window, QStringLiteral("&Pathomir"), QStringLiteral("MnuPathomir"),
                                QKeySequence(QStringLiteral("Ctrl+M")));
    rankodexAction = makeAction(window, QStringLiteral("Rankodex"), QStringLiteral("MnuRankodex"),
                                QKeySequence(QStringLiteral("Ctrl+A")));
    lumbraExecAction =
        makeAction(window, QStringLiteral("Execute Lumbra"), QStringLiteral("mnuLumbraExec"));
    preferencesAction =
        makeAction(window, QStringLiteral("&Preferences"), QStringLiteral("MnuPreferences"));
    contentsAction = makeAction(window, QStringLiteral("&Contents"), QStringLiteral("MnuContents"));
    aboutAction = makeAction(window, QStringLiteral("&About"), QStringLiteral("MnuAbout"));
    runAction = makeAction(window, QStringLiteral("Run"), QStringLiteral("SPIDER"));
    // runAction is never added to a menu, so its tool bar button is its only visible entry.
    runAction->setToolTip(QStringLiteral("Run Quillomat"));

    // The runs and the analysis windows arrive with their own parts; until a part connects
    // its command, the command stays disabled.
    for (QAction *action : {spiderAction, exportAction, pathomirAction, rankodexAction, runAction})
        action->setEnabled(false);

    // Menus are built before the tool bar. The mirrored buttons copy each shared action's current
    // enabled state, so the disabling above is already in effect when they are created.
    buildMenus(window);
    buildToolBar(window);
}

void MainActions::buildMenus(QMainWindow *window)
{
    QMenuBar *bar = window->menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MnuFile"));
    file->addAction(exitAction);

    QMenu *navigate = bar->addMenu(QStringLiteral("&Navigate"));
    navigate->setObjectName(QStringLiteral("MnuNavigate"));
    navigate->addActions({backAction, forwardAction, stopAction, refreshAction, homeAction});

    QMenu *actions = bar->addMenu(QStringLiteral("&Actions"));
    actions->setObjectName(QStringLiteral("MnuActions"));
    actions->addAction(spiderAction);
    actions->addSeparator();
    actions->addAction(exportAction);
    actions->addSeparator();
    actions->addAction(pathomirAction);
    actions->addAction(rankodexAction);
    // The separator is kept as a member so that it can be shown or hidden together with
    // lumbraExecAction.
    lumbraSeparator = actions->addSeparator();
    lumbraSeparator->setObjectName(QStringLiteral("mnuSepLumbra"));
    actions->addAction(lumbraExecAction);
    // Both Lumbra entries start hidden and stay hidden until something else makes them visible.
    lumbraSeparator->setVisible(false);
    lumbraExecAction->setVisible(false);

    QMenu *options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("MnuOptions"));
    options->addAction(preferencesAction);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("MnuHelp"));
    help->addAction(contentsAction);
    help->addSeparator();
    help->addAction(aboutAction);
}

void MainActions::buildToolBar(QMainWindow *window)
{
    // The tool bar is owned by the window and cannot be moved. Its buttons show their caption
    // under a 24x24 icon.
    toolBar = new QToolBar(QStringLiteral("Standard"), window);
    toolBar->setObjectName(QStringLiteral("BarraEstandar"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));
    window->addToolBar(Qt::TopToolBarArea, toolBar);

    // Describes one button: its caption, its key (the object name that toolButtonAction searches
    // for), its tool tip, the command it stands for and its icon.
    struct Button
    {
        QString caption;
        QString key;
        QString toolTip;
        QAction *shared;
        QIcon icon;
    };
    // The style supplies the platform's standard icons for the navigation buttons; the three
    // program buttons load their own pictures.
    QStyle *style = QApplication::style();
    const QList<Button> buttons = {
        {QStringLiteral("Back"), QStringLiteral("ATRAS"), QStringLiteral("Back"), backAction,
         style->standardIcon(QStyle::SP_ArrowBack)},
        {QStringLiteral("Forward"), QStringLiteral("ADELANTE"), QStringLiteral("Forward"),
         forwardAction, style->standardIcon(QStyle::SP_ArrowForward)},
        {QStringLiteral("Stop"), QStringLiteral("DETENER"), QStringLiteral("Stop"), stopAction,
         style->standardIcon(QStyle::SP_BrowserStop)},
        {QStringLiteral("Refresh"), QStringLiteral("ACTUALIZAR"), QStringLiteral("Refresh"),
         refreshAction, style->standardIcon(QStyle::SP_BrowserReload)},
        {QStringLiteral("Home"), QStringLiteral("HOME"), QStringLiteral("Go home"), homeAction,
         style->standardIcon(QStyle::SP_DirHomeIcon)},
        {QStringLiteral("Run"), QStringLiteral("SPIDER"), QStringLiteral("Run Quillomat"),
         runAction, loadPicture(QStringLiteral("tool-run.png"))},
        {QStringLiteral("Rankodex"), QStringLiteral("RANKODEX"), QStringLiteral("Rankodex"),
         rankodexAction, loadPicture(QStringLiteral("tool-rankodex.png"))},
        {QStringLiteral("Pathomir"), QStringLiteral("PATHOMIR"), QStringLiteral("Pathomir"),
         pathomirAction, loadPicture(QStringLiteral("tool-pathomir.png"))},
    };
    // For Run, the tool tip and icon are written onto the shared runAction itself. Every other
    // entry gets a new action, owned by the tool bar, that carries the caption.
    for (const Button &button : buttons) {
        QAction *action =
            button.shared == runAction ? runAction : new QAction(button.caption, toolBar);
        action->setObjectName(button.key);
        action->setToolTip(button.toolTip);
        action->setIcon(button.icon);
        // Take Back as an example. A new action named ATRAS starts enabled only if backAction is
        // enabled. Every changed signal from backAction copies its enabled state again, and a
        // click calls backAction->trigger(). Rankodex and Pathomir therefore start disabled, like
        // their menu commands.
        if (action != button.shared) {
            // The tool bar button follows the command it stands for.
            action->setEnabled(button.shared->isEnabled());
            connect(button.shared, &QAction::changed, action,
                    [action, shared = button.shared] { action->setEnabled(shared->isEnabled()); });
            connect(action, &QAction::triggered, button.shared, &QAction::trigger);
        }
        toolBar->addAction(action);
    }
}

QAction *MainActions::toolButtonAction(const QString &key) const
{
    // Matches object names, not captions. "spider" finds Run, while "MnuBack" finds nothing
    // because the Back button's name is ATRAS. The first match in tool bar order is returned.
    const QList<QAction *> actions = toolBar->actions();
    for (QAction *action : actions) {
        if (action->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return action;
    }
    return nullptr;
}

} // namespace qm::gui
