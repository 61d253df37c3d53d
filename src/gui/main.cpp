#include "browser/engineenvironment.h"
#include "gui/shell/mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    qm::browser::prepareEngineEnvironment();
    QApplication app(argc, argv);
    qm::gui::MainWindow window;
    window.show();
    return QApplication::exec();
}
