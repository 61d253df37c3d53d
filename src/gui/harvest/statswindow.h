#pragma once

#include "gui/harvest/keywordbars.h"
#include "harvest/keywordlist.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QThread;
class QTableView;
class QTreeView;

namespace qm::harvest {
class HarvestSession;
class KeywordStatistics;
} // namespace qm::harvest

namespace qm::store {
class ShellPort;
}

namespace qm::gui {

class FlatComboBox;
class KeywordChart;
class TextRowsModel;

// The keyword statistics window (frmStats): for each keyword of the harvest's statistics,
// the other tags that contain it with their figures, the grid of every keyword's figures
// (saved as a workbook) and a chart of the keywords' totals. When it first becomes active
// it writes each keyword's totals into the main window's keyword list.
class StatsWindow : public QDialog
{
    Q_OBJECT
public:
    // The label indexes of the figures (lblInfo) and their captions (lblCaption).
    enum Figure
    {
        PagesCrawled = 0,
        KeywordCount = 1,
        MetatagCount = 2,
        TotalAppears = 3,
        TotalPercent = 4,
        AppearsInMetatag = 5,
        KeywordDensity = 6,
        PercentInMetatag = 7,
        Source = 8,
        FigureCount = 9
    };
    static QString windowTitleText() { return QStringLiteral("Metatags & Keywords Stats"); }
    static QString proposedFileName() { return QStringLiteral("Keyword-Data.xlsx"); }

    // Opens the window, modal to its owner, without an event loop of its own. With no keyword
    // to show it says so and opens nothing (nullptr). The window deletes itself when closed.
    static StatsWindow *open(harvest::HarvestSession &session, store::ShellPort &shell,
                             QWidget *owner);

    StatsWindow(harvest::HarvestSession &session, store::ShellPort &shell, QWidget *owner);
    ~StatsWindow() override;

    FlatComboBox *keywordBox() const { return m_keywords; }
    QTreeView *containerView() const { return m_containers; }
    TextRowsModel *containerModel() const { return m_containerModel; }
    QTableView *gridView() const { return m_grid; }
    TextRowsModel *gridModel() const { return m_gridModel; }
    KeywordChart *chart() const { return m_chart; }
    QLabel *figureLabel(int figure) const { return m_figures.value(figure); }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *okButton() const { return m_ok; }
    // The grid's rows as saved: the header, the empty row, then one row per keyword.
    QList<QStringList> gridRows() const;
    // Once the first activation's figures are all in place (they arrive in a few steps).
    bool filled() const { return m_filled; }

    // The keyword selection and the container click, as the user makes them.
    void selectKeyword(int index);
    void selectContainer(int row);
    // "&Save data": the save dialog, the workbook, the messages, the folder opened.
    void saveData();
    // A click on the "Source:" figure: an http(s) address goes to the desktop.
    void openSource();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildKeyInfoFrame();
    void widenForText();
    void buildGridFrame();
    void buildChartFrame();
    void placeGrowingParts();
    QLabel *addCaption(int index, const QString &text, int left, int top, QWidget *parent);
    QLabel *addFigure(int index, const QLabel *caption, int left, int top, QWidget *parent);
    void setFigure(int figure, const QString &text);
    void showInfo();
    void clearFigures();
    // The first activation: the totals written into the keyword list, the grid filled and the
    // last keyword chosen.
    void fillOnActivation();
    struct FillResult
    {
        QList<harvest::KeywordFigures> listFigures;
        QList<QStringList> gridRows; // the empty row, then one row per keyword
        QList<KeywordBar> bars;
    };
    // The figures worked out: the keyword list's totals, then the grid, then the chart and
    // the last keyword chosen.
    void applyFill(const std::shared_ptr<FillResult> &result);
    void showGrid(const std::shared_ptr<FillResult> &result);
    void showChart(const std::shared_ptr<FillResult> &result);

    harvest::HarvestSession &m_session;
    store::ShellPort &m_shell;
    std::unique_ptr<harvest::KeywordStatistics> m_statistics;
    QGroupBox *m_keyInfo = nullptr;
    FlatComboBox *m_keywords = nullptr;
    QTreeView *m_containers = nullptr;
    TextRowsModel *m_containerModel = nullptr;
    QTableView *m_grid = nullptr;
    TextRowsModel *m_gridModel = nullptr;
    KeywordChart *m_chart = nullptr;
    QGroupBox *m_gridFrame = nullptr;
    QGroupBox *m_chartFrame = nullptr;
    QRect m_gridFrameBase; // the growing parts' places at the smallest size
    QRect m_gridBase;
    QRect m_chartFrameBase;
    QList<QLabel *> m_figures;
    QPushButton *m_save = nullptr;
    QPushButton *m_ok = nullptr;
    int m_extraWidth = 0; // pixels added to the designed width for this system's font
    int m_keywordIndex = -1;
    bool m_fillStarted = false;
    bool m_filled = false;
    QPointer<QThread> m_worker; // works out the figures of the first activation
};

} // namespace qm::gui
