#pragma once

#include <QDialog>
#include <QMap>

class QLabel;

namespace qm::store {
class ShellPort;
}

namespace qm::gui {

// The about box (frmAbout): the persona's title, the maker's links, thanks and programmers.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(store::ShellPort &shell, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    // Clicks a link label (Label3, Label4 or Label11) as the mouse would.
    void openLink(QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *placeLabel(const QString &name, const QString &text, int left, int top,
                       const QString &style);
    void makeLink(QLabel *label, const QString &target);

    store::ShellPort &m_shell;
    QLabel *m_title = nullptr;
    QMap<QLabel *, QString> m_targets;
};

} // namespace qm::gui
