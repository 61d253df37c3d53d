/*
 * Builds a fixed-size, non-modal about dialog that deletes itself on close. Each label is placed
 * at twip coordinates converted by twips and gets its own Tahoma style sheet. Labels passed to
 * makeLink keep their target in m_targets, and the dialog filters their mouse events so that a
 * left-button release calls openLink, which hands the target to the shell port. The window title
 * and the large title label both come from the session's persona title.
 */
#include "gui/shell/aboutbox.h"

#include "gui/common/appsession.h"
#include "gui/common/pictures.h"
#include "gui/common/weblinks.h"
#include "gui/shell/twips.h"
#include "store/shellport.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace qm::gui {

namespace {

// Put in front of every label's style sheet and the OK button's, so all text uses the same family.
const QString kTahoma = QStringLiteral("font-family: Tahoma; ");

} // namespace

AboutBox::AboutBox(store::ShellPort &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Closing by OK or by the title bar frees the dialog, so callers must not use the pointer
    // after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The fixed size together with MSWindowsFixedSizeDialogHint keeps the frame from offering a
    // resize.
    setFixedSize(twips(5865), twips(5025));
    setWindowIcon(loadPicture(QStringLiteral("quillomat-icon.png")));
    const QString persona = AppSession::instance().personaTitle();
    setWindowTitle(QStringLiteral("About ") + persona);

    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("Image1"));
    background->setGeometry(twips(180), 0, twips(5550), twips(4980));
    background->setPixmap(loadPicture(QStringLiteral("about-back.png")));
    background->setScaledContents(true);

    // The longer title starts further left so that it fits.
    const int titleLeft = persona == QStringLiteral("Pathomir") ? 240 : 1170;
    m_title = placeLabel(QStringLiteral("Label3"), persona, titleLeft, 45,
                         QStringLiteral("color: #FF0000; font-size: 24pt; font-weight: bold;"));
    makeLink(m_title, WebLinks::makerSite());
    QLabel *web = placeLabel(QStringLiteral("Label4"), WebLinks::makerSiteText(), 1395, 720,
                             QStringLiteral("color: #0000FF; font-size: 9pt; font-weight: bold;"));
    makeLink(web, WebLinks::makerSite());
    QLabel *thanks = placeLabel(
        QStringLiteral("Label5"),
        QStringLiteral("This software is in constant development. Thanks for your support and "
                       "suggestions. You can email us to:"),
        750, 1200, QStringLiteral("color: black; font-size: 9.75pt; font-weight: bold;"));
    thanks->setWordWrap(true);
    // This fixed size replaces the one-line size that adjustSize gave in placeLabel, so the
    // wrapped text gets a box of the given height plus 8 pixels.
    thanks->setFixedSize(twips(4335), twips(735) + 8);
    QLabel *mail =
        placeLabel(QStringLiteral("Label11"), WebLinks::supportAddress(), 1440, 2280,
                   QStringLiteral("color: #0000FF; font-size: 9.75pt; font-weight: bold;"));
    makeLink(mail, WebLinks::supportMailTarget());

    auto *etch = new QFrame(this);
    etch->setObjectName(QStringLiteral("Line1"));
    etch->setFrameShape(QFrame::HLine);
    etch->setFrameShadow(QFrame::Sunken);
    // A sunken horizontal line, 3 pixels high, separates the contact block from the credits below
    // it.
    etch->setGeometry(twips(120), twips(3000) - 1, twips(5520), 3);

    QLabel *caption = placeLabel(QStringLiteral("Label2"), QStringLiteral("Programmers:"), 210,
                                 3015, QStringLiteral("font-size: 8.25pt;"));
    const QStringList programmers = {
        QStringLiteral("Ines Valdorra"), QStringLiteral("Tomas Brekke"),
        QStringLiteral("Olaya Quintel"), QStringLiteral("Ruben Marsk")};
    // Top positions in twips, one per name. The loop indexes this array by the list's position, so
    // it needs at least as many entries as the list.
    const int heights[] = {3015, 3285, 3555, 3780};
    for (int i = 0; i < programmers.size(); ++i) {
        QLabel *name =
            placeLabel(QStringLiteral("lblProgrammer_%1").arg(i), programmers.at(i), 1305,
                       heights[i], QStringLiteral("font-size: 8.25pt; font-weight: bold;"));
        // A wider substitute font must not run the caption into the names.
        name->move(std::max(name->x(), caption->geometry().right() + 6), name->y());
    }
    placeLabel(QStringLiteral("Label10"), QStringLiteral("Version:  Apr 30 - 2007"), 3480, 3000,
               QStringLiteral("font-size: 8.25pt; font-weight: bold;"));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(twips(2199), twips(4140), twips(1467), twips(345) + 4);
    ok->setStyleSheet(kTahoma + QStringLiteral("font-size: 8.25pt; font-weight: bold;"));
    ok->setDefault(true);
    // OK only closes the dialog, and the delete-on-close attribute then destroys it.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}

QLabel *AboutBox::placeLabel(const QString &name, const QString &text, int left, int top,
                             const QString &style)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    // The transparent background lets the picture behind show through. The per-call style is added
    // inside the same QLabel rule.
    label->setStyleSheet(QStringLiteral("QLabel { background: transparent; ") + kTahoma + style +
                         QStringLiteral(" }"));
    label->move(twips(left), twips(top));
    // No layout sizes these labels, so adjustSize fits each one to its text.
    label->adjustSize();
    return label;
}

void AboutBox::makeLink(QLabel *label, const QString &target)
{
    label->setCursor(Qt::PointingHandCursor);
    // The dialog watches the label's events itself, and eventFilter turns a left-button release
    // into openLink.
    label->installEventFilter(this);
    m_targets.insert(label, target);
}

void AboutBox::openLink(QLabel *label)
{
    // Labels never passed to makeLink are ignored, so calling this with any other label does
    // nothing.
    if (!m_targets.contains(label))
        return;
    // The busy cursor lasts only for the openDocument call and is restored right after it.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_shell.openDocument(winId(), m_targets.value(label));
    QApplication::restoreOverrideCursor();
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *label = qobject_cast<QLabel *>(watched);
        // Only left-button releases on QLabel objects count. Only link labels have this filter
        // installed, and the event still goes on to the base filter, so the label gets it as
        // usual.
        if (label && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            openLink(label);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qm::gui
