#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace qm::gui {

// The left panel (picPanelLeft): the meta type filter, keyword matching and the meta tag list.
class LeftPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LeftPanel(QWidget *parent = nullptr);

    // The nine filter check boxes by their index (chkMetaView_0 .. chkMetaView_8).
    QCheckBox *metaViewCheck(int index) const { return m_metaView.value(index); }
    QLineEdit *filterEdit() const { return m_filter; }
    QLineEdit *keywordEdit() const { return m_keyword; }
    QPushButton *analyzeButton() const { return m_analyze; }
    QTreeView *titlesView() const { return m_titles; }
    QPushButton *exportTitlesButton() const { return m_exportTitles; }

    // Analyze is offered once keyword matching is connected; then it is enabled exactly
    // while the keyword box holds text.
    void setAnalyzeAvailable(bool available);

    static constexpr int kDesignWidth = 3930;

signals:
    // The button while it is enabled, or Enter released in the keyword box (also when empty)
    // once matching is connected.
    void analyzeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildFilterFrame();
    QGroupBox *buildKeywordFrame();
    QGroupBox *buildTitlesFrame();
    void updateAnalyzeEnabled();

    QList<QCheckBox *> m_metaView;
    QLineEdit *m_filter = nullptr;
    QLineEdit *m_keyword = nullptr;
    QPushButton *m_analyze = nullptr;
    QTreeView *m_titles = nullptr;
    QPushButton *m_exportTitles = nullptr;
    bool m_analyzeAvailable = false;
};

} // namespace qm::gui
