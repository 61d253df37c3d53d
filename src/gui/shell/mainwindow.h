#pragma once

#include <QMainWindow>

namespace qm::gui {

// The main window (frmPrinci).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace qm::gui
