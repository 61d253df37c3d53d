#pragma once

#include <QMap>
#include <QStatusBar>

class QTimer;

namespace qm::gui {

class ElidedLabel;

// The status bar (Estado) with its five panels: the browser's status text ("ESTADO"), the
// sibling product ("Lumbra"), the maker's web address ("WEB"), the date and the time.
class StatusPanels : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusPanels(QWidget *parent = nullptr);

    // The panel with this key (letter case ignored), or nullptr. A panel shows as much of its
    // text as fits; the whole text is its tool tip.
    ElidedLabel *panel(const QString &key) const;
    void setPanelText(const QString &key, const QString &text);
    QString panelText(const QString &key) const;

    // Clicks a panel as the mouse would (also used by tests).
    void clickPanel(const QString &key);

    static QString dateKey() { return QStringLiteral("DATE"); }
    static QString timeKey() { return QStringLiteral("TIME"); }

signals:
    void panelClicked(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ElidedLabel *addPanel(const QString &key, bool clickable, int stretch);
    void showClock();

    QMap<QString, ElidedLabel *> m_panels; // by upper-case key
    QTimer *m_clock = nullptr;
};

} // namespace qm::gui
