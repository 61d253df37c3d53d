#pragma once

#include "serp/runinput.h"
#include "serp/serpgrids.h"

#include <QMainWindow>

class QAction;
class QLineEdit;
class QListWidget;
class QTableView;

namespace qm::store {
class ShellPort;
}

namespace qm::gui {

class ResumeChart;
class SerpGridModel;

// The resume window (frmresume, "Resume SERP"): disabled copies of the phrase, terms and ranges,
// the resume grid flxresume with one row per term and range, a chart of the last range's
// shares, and Save As.
class ResumeWindow : public QMainWindow
{
    Q_OBJECT
public:
    ResumeWindow(store::ShellPort &shell, const serp::GridRows &rows, QWidget *parent = nullptr);

    // The analysis window's phrase, terms and ranges as they stand when the Run ends.
    void setInput(const QString &phrase, const QStringList &terms,
                  const QList<serp::SerpRange> &ranges);

    SerpGridModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    ResumeChart *chart() const { return m_chart; }
    QAction *saveAsAction() const { return m_saveAs; }
    QAction *closeAction() const { return m_close; }
    QLineEdit *phraseBox() const { return m_phrase; }

    // Each column as wide as 120 twips per character of its longest text, headings included,
    // and the cell's own margins, fitted one after the other (FitGridColumn): the last column
    // becomes current, in the row that was current.
    void fitColumns();
    static constexpr int kCellPadding = 10;
    void saveAs();

signals:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildInputCopies();

    store::ShellPort &m_shell;
    SerpGridModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    ResumeChart *m_chart = nullptr;
    QLineEdit *m_phrase = nullptr;
    QListWidget *m_terms = nullptr;
    QListWidget *m_from = nullptr;
    QListWidget *m_to = nullptr;
    QAction *m_saveAs = nullptr;
    QAction *m_close = nullptr;
};

} // namespace qm::gui
