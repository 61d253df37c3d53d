#pragma once

#include "store/persona.h"

#include <QWidget>

class QLabel;
class QAbstractButton;
class QPushButton;
class QToolButton;

namespace qm::gui {

// The welcome window (frmWelcome): the persona chosen by the executable's name and three
// buttons. A button asks for the main window (startChosen); the close box ends the program.
class WelcomeWindow : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomeWindow(const QString &executableName, QWidget *parent = nullptr);

    const store::Persona &persona() const { return m_persona; }
    QPushButton *runButton() const { return m_run; }
    QToolButton *rankodexButton() const { return m_rankodex; }
    QToolButton *pathomirButton() const { return m_pathomir; }
    // The dark red block behind a button, shown while the mouse is over that button.
    QLabel *highlightFor(QAbstractButton *button) const;

    // Sets the label's and the window's caption, the label's colour (a decimal colour number,
    // blue-green-red from the high byte down), boldness ("True"/"False") and size in points.
    void formatWelcomeLabel(const QString &title, QLabel *label, const QString &colourNumber,
                            const QString &bold, int pointSize);

signals:
    void startChosen(qm::store::StartAction action);
    // The close box: no button was pressed.
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void applyPersona();
    void choose(store::StartAction action);
    void hideHighlights();
    QToolButton *pictureButton(const QString &name, const QString &caption, qreal pointSize);

    store::Persona m_persona;
    QPixmap m_backdrop;
    QLabel *m_icon = nullptr;
    QLabel *m_banner = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_run = nullptr;
    QToolButton *m_rankodex = nullptr;
    QToolButton *m_pathomir = nullptr;
    QList<QPair<QAbstractButton *, QLabel *>> m_highlights;
    bool m_chosen = false;
};

} // namespace qm::gui
