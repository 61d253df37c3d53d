#include "mainwindow.h"

namespace qm::gui {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrinci"));
    setWindowTitle(QStringLiteral("Quillomat"));
    resize(1024, 720);
}

} // namespace qm::gui
