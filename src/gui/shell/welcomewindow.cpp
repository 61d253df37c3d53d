/*
 * Builds and runs the fixed-size welcome window. The constructor lays out labels, a backdrop
 * strip, three highlight blocks and three buttons at design positions given in twips. It then
 * applies the persona chosen from the executable's name: title, banner, icon and run-button
 * picture. Hovering over a button shows the dark block paired with it, and moving over the bare
 * window hides all blocks. A button click records the start action in AppSession, emits
 * startChosen and closes the window. Closing without a choice emits dismissed.
 */
#include "gui/shell/welcomewindow.h"

#include "gui/common/appsession.h"
#include "gui/common/pictures.h"
#include "gui/shell/twips.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace qm::gui {

namespace {

// Our pictures are PNG files under the persona table's names.
QPixmap personaPicture(const QString &pictureName)
{
    // An empty name gives a null pixmap rather than trying to load ".png".
    if (pictureName.isEmpty())
        return {};
    // completeBaseName drops the folder and the last suffix, so "pics\banner.bmp" loads
    // "banner.png" and "a.b.gif" loads "a.b.png".
    return loadPicture(QFileInfo(pictureName).completeBaseName() + QStringLiteral(".png"));
}

// The design font where the system has it, else a narrow sans serif of the same size.
QString welcomeFont()
{
    const QString design = QStringLiteral("MS Sans Serif");
    if (QFontDatabase::hasFamily(design))
        return design;
    const QString narrow = QStringLiteral("DejaVu Sans Condensed");
    return QFontDatabase::hasFamily(narrow) ? narrow : QStringLiteral("Sans Serif");
}

// Reads the number as decimal with red in the low byte, green next and blue above: "255" gives
// #ff0000, 16711680 gives #0000ff, and text that is not a number gives 0 and so #000000.
QString colourFromNumber(const QString &number)
{
    const quint32 value = number.toUInt();
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF).name();
}

} // namespace

WelcomeWindow::WelcomeWindow(const QString &executableName, QWidget *parent)
    : QWidget(parent), m_persona(store::personaFor(executableName))
{
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(QStringLiteral("Welcome"));
    // Customised hints: a title and a close button only, so no window manager offers to
    // maximise a window of fixed size.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 9915 and 5925 twips give a window of 661 by 395 pixels.
    setFixedSize(twips(9915), twips(5925));
    setMouseTracking(true);
    // Loaded before build() because the strip label takes this pixmap, and paintEvent draws it
    // too.
    m_backdrop = loadPicture(QStringLiteral("welcome-back.png"));
    // build() must run before applyPersona(), which moves and fills m_title, m_banner, m_icon and
    // m_run.
    build();
    applyPersona();
    // Centres the window on its screen's available area; it uses the fixed size set above, so this
    // must come after setFixedSize.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void WelcomeWindow::build()
{
    auto *welcome = new QLabel(QStringLiteral("Welcome to"), this);
    welcome->setObjectName(QStringLiteral("Label1"));
    welcome->setStyleSheet(
        QStringLiteral("QLabel { color: #800000; font-family: '%1';"
                       " font-size: 24pt; font-weight: bold; background: transparent; }")
            .arg(welcomeFont()));
    welcome->move(twips(3510), twips(540));
    welcome->adjustSize();

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("Img1"));
    // Only the vertical position matters in the end, since applyPersona moves the icon to the
    // persona's left edge; twips(-45) is -3, so the icon starts just above the top.
    m_icon->setGeometry(store::kDesignIconLeft / 15, twips(-45), twips(1935), twips(2040));
    m_icon->setAlignment(Qt::AlignCenter);

    auto *strip = new QLabel(this);
    strip->setObjectName(QStringLiteral("Picture1"));
    strip->setGeometry(0, twips(2070), twips(10005), twips(1635));
    strip->setPixmap(m_backdrop);
    strip->setScaledContents(true);

    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("pic1"));
    m_banner->setStyleSheet(QStringLiteral("QLabel { background: white; }"));
    // A placeholder position: applyPersona later moves the banner to the persona's left edge and
    // sizes it to its picture.
    m_banner->move(twips(store::kDesignBannerLeft), twips(2070));

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblWelcome"));
    m_title->move(twips(1620), twips(2205));

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setStyleSheet(QStringLiteral("QFrame { background: #C04000; border: none; }"));
    // A 10-pixel line centred on 3735 twips (249 pixels), so its top is at 244.
    line->setGeometry(0, twips(3735) - 5, width(), 10);

    struct Block
    {
        const char *name;
        int left, top, w, h;
    };
    // Design rectangles in twips for the dark blocks behind the buttons. They start hidden and
    // appear only while the mouse is over a button.
    const Block blocks[] = {{"Label3", 315, 3870, 1635, 2040},
                            {"Label2", 2385, 4095, 5370, 825},
                            {"Label4", 8055, 3915, 1635, 1995}};
    QList<QLabel *> highlights;
    for (const Block &block : blocks) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(block.name));
        label->setStyleSheet(QStringLiteral("QLabel { background: #800000; }"));
        label->setGeometry(twips(block.left), twips(block.top), twips(block.w), twips(block.h));
        label->hide();
        highlights.append(label);
    }

    // The two picture buttons take different caption sizes, 9.75 and 8.25 points.
    m_rankodex = pictureButton(QStringLiteral("Command2"), QStringLiteral("Rankodex"), 9.75);
    m_rankodex->setGeometry(twips(270), twips(3870), twips(1590), twips(1950));
    m_rankodex->setIcon(loadPicture(QStringLiteral("button-rankodex.png")));
    m_pathomir = pictureButton(QStringLiteral("Command1"), QStringLiteral("Pathomir"), 8.25);
    m_pathomir->setGeometry(twips(8145), twips(3870), twips(1590), twips(1950));
    m_pathomir->setIcon(loadPicture(QStringLiteral("button-pathomir.png")));

    m_run = new QPushButton(this);
    m_run->setObjectName(QStringLiteral("cmdRun"));
    m_run->setStyleSheet(
        QStringLiteral("QPushButton { border: 2px outset #A0A0A0; background: palette(button); }"
                       "QPushButton:pressed { border-style: inset; }"));
    m_run->setGeometry(twips(2385), twips(4050), twips(5325), twips(825));
    m_run->setIcon(loadPicture(QStringLiteral("run.png")));
    // Leaves 3 pixels on each side so the icon does not cover the 2-pixel outset border.
    m_run->setIconSize(m_run->size() - QSize(6, 6));
    // The window filters the run button's events (and each picture button's, below) so eventFilter
    // sees the mouse entering and moving over them.
    m_run->installEventFilter(this);
    // Pairs follow the blocks array: Label3 sits behind Rankodex, Label2 behind Run and Label4
    // behind Pathomir.
    m_highlights = {
        {m_rankodex, highlights.at(0)}, {m_run, highlights.at(1)}, {m_pathomir, highlights.at(2)}};

    // Run starts with no particular action; the other two ask for SERP or site analysis.
    connect(m_run, &QPushButton::clicked, this, [this] { choose(store::StartAction::None); });
    connect(m_rankodex, &QToolButton::clicked, this,
            [this] { choose(store::StartAction::SerpAnalysis); });
    connect(m_pathomir, &QToolButton::clicked, this,
            [this] { choose(store::StartAction::SiteAnalysis); });
}

// A light green button with its picture above its caption.
QToolButton *WelcomeWindow::pictureButton(const QString &name, const QString &caption,
                                          qreal pointSize)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(72, 72));
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: #C0FFC0; font-family: '%1'; font-size: %2pt;"
                       " font-weight: bold; border: 2px outset #A0A0A0; }"
                       "QToolButton:pressed { border-style: inset; }")
            .arg(welcomeFont())
            .arg(pointSize));
    button->installEventFilter(this);
    return button;
}

void WelcomeWindow::applyPersona()
{
    m_title->clear();
    // 0xFF0000 goes through colourFromNumber as 16711680, whose high byte is blue, so the title is
    // drawn #0000ff, bold, at 24 points; formatWelcomeLabel also replaces the window title with
    // the persona's title.
    formatWelcomeLabel(m_persona.title, m_title, QString::number(0xFF0000), QStringLiteral("True"),
                       24);
    AppSession::instance().setPersonaTitle(m_persona.title);

    const QPixmap banner = personaPicture(m_persona.bannerPicture);
    m_banner->setPixmap(banner);
    // A missing banner picture gives the label zero size, so nothing white shows in its place.
    m_banner->resize(banner.isNull() ? QSize(0, 0) : banner.size());
    m_banner->move(twips(m_persona.bannerLeft), m_banner->y());
    m_icon->move(twips(m_persona.iconLeft), m_icon->y());
    m_icon->setPixmap(personaPicture(m_persona.iconPicture));
    // Without a persona picture, the run button keeps the run.png icon set in build().
    if (!m_persona.runButtonPicture.isEmpty())
        m_run->setIcon(personaPicture(m_persona.runButtonPicture));
    // Keeps the title above the banner and strip it overlaps.
    m_title->raise();
}

void WelcomeWindow::formatWelcomeLabel(const QString &title, QLabel *label,
                                       const QString &colourNumber, const QString &bold,
                                       int pointSize)
{
    label->setText(title);
    setWindowTitle(title);
    // Any text other than "true" in any letter case means normal weight.
    const bool isBold = bold.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    // QString::arg fills the lowest-numbered placeholder first, so the calls in order fill %1
    // colour, %2 size, %3 weight and %4 font.
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-family: '%4';"
                       " font-size: %2pt; font-weight: %3; background: transparent; }")
            .arg(colourFromNumber(colourNumber))
            .arg(pointSize)
            .arg(isBold ? QStringLiteral("bold") : QStringLiteral("normal"))
            .arg(welcomeFont()));
    // Resizes the label to its new text, since its position was set by move() without a size.
    label->adjustSize();
}

QLabel *WelcomeWindow::highlightFor(QAbstractButton *button) const
{
    // Returns nullptr for any widget not paired, including the null pointer eventFilter passes for
    // non-buttons.
    for (const auto &pair : m_highlights) {
        if (pair.first == button)
            return pair.second;
    }
    return nullptr;
}

void WelcomeWindow::choose(store::StartAction action)
{
    // Set before close() so closeEvent does not also emit dismissed.
    m_chosen = true;
    AppSession::instance().setStartAction(store::startActionText(action));
    // Emitted while the window is still open, before close() triggers closeEvent.
    emit startChosen(action);
    close();
}

void WelcomeWindow::hideHighlights()
{
    for (const auto &pair : m_highlights)
        pair.second->hide();
}

bool WelcomeWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        // Hides every block first so only one shows at a time when the mouse passes straight from
        // one button to another.
        if (QLabel *block = highlightFor(qobject_cast<QAbstractButton *>(watched))) {
            hideHighlights();
            block->show();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WelcomeWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking is on, so this runs on every move over the window's bare area, not over a
    // button, and clears the highlight.
    hideHighlights();
    QWidget::mouseMoveEvent(event);
}

void WelcomeWindow::closeEvent(QCloseEvent *event)
{
    // Emitted only when closed with no button chosen, e.g. by the close box.
    if (!m_chosen)
        emit dismissed();
    QWidget::closeEvent(event);
}

void WelcomeWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Light yellow shows only where no backdrop is loaded; a loaded backdrop is stretched over the
    // whole window.
    painter.fillRect(rect(), QColor(0xFF, 0xFF, 0xC0));
    if (!m_backdrop.isNull())
        painter.drawPixmap(rect(), m_backdrop);
}

} // namespace qm::gui
