// Draws the program's pictures into a folder: g++ -std=c++20 -fPIC make_pictures.cpp
// $(pkg-config --cflags --libs Qt6Gui) -o make_pictures && QT_QPA_PLATFORM=offscreen
// ./make_pictures ../images ../packaging/icons
// The optional second folder receives the desktop icons of each persona, in the icon theme's
// layout (hicolor/SIZExSIZE/apps/NAME.png).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace {

// The output folder for save(); main() sets it before anything is drawn.
QString g_folder;

// Draws one picture on a transparent canvas of the given size and writes it into g_folder, with
// the file type following the name's extension. The painter is ended before saving so every stroke
// is in the image. The draw function receives the whole canvas as a rectangle.
void save(const QString &name, QSize size, const std::function<void(QPainter &, QRectF)> &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    image.save(g_folder + QLatin1Char('/') + name);
}

// Symbols, drawn into a square.
void quill(QPainter &p, QRectF r, QColor c)
{
    // A feather runs from its base near the lower left (18%, 88%) to its tip near the upper right
    // (88%, 8%), out along one curve and back along another, and is filled. A darker shaft is then
    // drawn across it, 1/24 of the square wide and at least one pixel.
    QPainterPath feather;
    const double w = r.width(), h = r.height();
    feather.moveTo(r.left() + w * 0.18, r.top() + h * 0.88);
    feather.cubicTo(r.left() + w * 0.30, r.top() + h * 0.40, r.left() + w * 0.55,
                    r.top() + h * 0.12, r.left() + w * 0.88, r.top() + h * 0.08);
    feather.cubicTo(r.left() + w * 0.80, r.top() + h * 0.40, r.left() + w * 0.55,
                    r.top() + h * 0.62, r.left() + w * 0.26, r.top() + h * 0.76);
    feather.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(feather);
    p.setPen(QPen(c.darker(160), std::max(1.0, w / 24)));
    p.drawLine(QPointF(r.left() + w * 0.12, r.top() + h * 0.95),
               QPointF(r.left() + w * 0.78, r.top() + h * 0.18));
}

void wheat(QPainter &p, QRectF r, QColor c)
{
    const double w = r.width(), h = r.height();
    // A stalk down the middle, then four rows of grains at 22%, 37%, 52% and 67% of the height.
    // Each row has one grain tilted 30 degrees each way, set 9% of the width off the stalk, and
    // one upright grain sits on top at 12%.
    p.setPen(QPen(c.darker(140), std::max(1.0, w / 20), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.center().x(), r.top() + h * 0.95),
               QPointF(r.center().x(), r.top() + h * 0.15));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 4; ++i) {
        const double y = r.top() + h * (0.22 + i * 0.15);
        for (int side : {-1, 1}) {
            p.save();
            p.translate(r.center().x() + side * w * 0.09, y);
            p.rotate(side * 30);
            p.drawEllipse(QPointF(0, 0), w * 0.07, h * 0.11);
            p.restore();
        }
    }
    p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.12), w * 0.06, h * 0.09);
}

void bars(QPainter &p, QRectF r, QColor c)
{
    const double w = r.width(), h = r.height();
    const double heights[] = {0.35, 0.6, 0.45, 0.8};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 3 ? c : c.lighter(130 + i * 10));
        const double bh = h * heights[i] * 0.85;
        p.drawRoundedRect(
            QRectF(r.left() + w * (0.1 + i * 0.21), r.bottom() - h * 0.08 - bh, w * 0.16, bh), 2,
            2);
    }
    p.setPen(QPen(c.darker(150), std::max(1.0, w / 28)));
    p.drawLine(QPointF(r.left() + w * 0.05, r.bottom() - h * 0.08),
               QPointF(r.right() - w * 0.05, r.bottom() - h * 0.08));
}

void web(QPainter &p, QRectF r, QColor c)
{
    // Eight spokes every 45 degrees out to 45% of the shorter side, three octagonal rings at 35%,
    // 65% and 95% of that radius, and a darker hub.
    const QPointF centre = r.center();
    const double radius = std::min(r.width(), r.height()) * 0.45;
    p.setPen(QPen(c, std::max(1.0, radius / 14)));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(centre, centre + QPointF(std::cos(a) * radius, std::sin(a) * radius));
    }
    for (double f : {0.35, 0.65, 0.95}) {
        QPolygonF ring;
        // Nine points, the ninth equal to the first, close each ring as a polyline without a fill.
        for (int i = 0; i <= 8; ++i) {
            const double a = i * M_PI / 4;
            ring << centre + QPointF(std::cos(a) * radius * f, std::sin(a) * radius * f);
        }
        p.drawPolyline(ring);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c.darker(150));
    p.drawEllipse(centre, radius * 0.14, radius * 0.14);
}

using Symbol = void (*)(QPainter &, QRectF, QColor);

// A desktop icon: the badge's look, with edges that scale from 16 to 256 pixels.
void themeIcon(const QString &iconsFolder, const QString &name, int size, QColor colour,
               Symbol symbol)
{
    // Writes, for example, ICONS/hicolor/48x48/apps/quillomat.png, making the size folder first.
    const QString sizeFolder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(iconsFolder).arg(size);
    QDir().mkpath(sizeFolder);
    QImage image(QSize(size, size), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Edge width grows with the icon: 1 pixel at 16 and 24, 2 at 48, about 10.7 at 256. The circle
    // is inset by a whole edge so the outline, centred on it, stays inside the image.
    const double edge = std::max(1.0, size / 24.0);
    const QRectF circle = QRectF(0, 0, size, size).adjusted(edge, edge, -edge, -edge);
    // The highlight sits up and left of centre by a fifth of the size, white fading to a light
    // tint of the colour.
    QRadialGradient glow(circle.center() - QPointF(size * 0.2, size * 0.2), size * 0.8);
    glow.setColorAt(0, Qt::white);
    glow.setColorAt(1, colour.lighter(170));
    p.setBrush(glow);
    p.setPen(QPen(colour, edge));
    p.drawEllipse(circle);
    // The symbol fills the circle less 18% of the icon size on each side.
    const double inset = size * 0.18;
    symbol(p, circle.adjusted(inset, inset, -inset, -inset), colour);
    p.end();
    image.save(sizeFolder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void badge(const QString &name, QSize size, QColor colour, Symbol symbol)
{
    save(name, size, [&](QPainter &p, QRectF r) {
        // The circle is 8 pixels smaller than the shorter side, centred, with a 3-pixel outline.
        // At 129 by 136 its diameter is 121, and the symbol gets a square inset by 20% of that,
        // about 72.6 pixels.
        const double d = std::min(r.width(), r.height()) - 8;
        const QRectF circle(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
        QRadialGradient glow(circle.center() - QPointF(d * 0.2, d * 0.2), d * 0.8);
        glow.setColorAt(0, Qt::white);
        glow.setColorAt(1, colour.lighter(170));
        p.setBrush(glow);
        p.setPen(QPen(colour, 3));
        p.drawEllipse(circle);
        symbol(p, circle.adjusted(d * 0.2, d * 0.2, -d * 0.2, -d * 0.2), colour);
    });
}

void banner(const QString &name, QColor colour, Symbol symbol)
{
    // A 500 by 104 strip, white over its left 55% and fading to a light tint of the colour at the
    // right edge, with a rule 6 pixels above the bottom.
    save(name, QSize(500, 104), [&](QPainter &p, QRectF r) {
        p.fillRect(r, Qt::white);
        QLinearGradient fade(r.topLeft(), r.topRight());
        fade.setColorAt(0, Qt::white);
        fade.setColorAt(0.55, Qt::white);
        fade.setColorAt(1, colour.lighter(180));
        p.fillRect(r, fade);
        p.setPen(QPen(colour.lighter(140), 2));
        p.drawLine(QPointF(0, r.bottom() - 6), QPointF(r.right(), r.bottom() - 6));
        // Three symbols step leftward and shrink: at x 404, 334 and 264, with sizes 64, 54 and 44,
        // alternating between y 14 and 22. The first keeps the colour; the others are lightened
        // with factors 160 and 180.
        for (int i = 0; i < 3; ++i)
            symbol(p, QRectF(r.right() - 96 - i * 70, 14 + (i % 2) * 8, 64 - i * 10, 64 - i * 10),
                   i == 0 ? colour : colour.lighter(140 + i * 20));
    });
}

void runButton(const QString &name, const QString &caption, QColor colour, Symbol symbol)
{
    // A 349 by 49 button has a rounded face shaded from light at the top to the colour at the
    // bottom. It carries the symbol in white in a 37-pixel square at the left unless symbol is
    // null, a white play triangle at the right, and the caption between them.
    save(name, QSize(349, 49), [&](QPainter &p, QRectF r) {
        QLinearGradient shade(r.topLeft(), r.bottomLeft());
        shade.setColorAt(0, colour.lighter(160));
        shade.setColorAt(1, colour);
        p.setBrush(shade);
        p.setPen(QPen(colour.darker(140), 1.5));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
        if (symbol)
            symbol(p, QRectF(14, 6, 37, 37), Qt::white);
        QPolygonF play;
        // The triangle spans 20 pixels across and 14 to 35 down, with its point at 24.5, the
        // button's vertical middle.
        play << QPointF(r.right() - 40, 14) << QPointF(r.right() - 20, 24.5)
             << QPointF(r.right() - 40, 35);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(play);
        QFont font(QStringLiteral("DejaVu Sans"), 17, QFont::Bold);
        p.setFont(font);
        p.setPen(Qt::white);
        // The caption's box starts at 56, past the symbol's square that ends at 51, and stops 50
        // from the right, short of the triangle.
        p.drawText(r.adjusted(56, 0, -50, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
    });
}

void tool(const QString &name, QColor colour, Symbol symbol)
{
    // A 24-pixel toolbar picture with only the symbol, inset by 1 pixel on each side.
    save(name, QSize(24, 24),
         [&](QPainter &p, QRectF r) { symbol(p, r.adjusted(1, 1, -1, -1), colour); });
}

void arrow(const QString &name, bool pointsLeft)
{
    // A 16-pixel triangle in fixed colours; the two directions mirror each other about x = 8.
    save(name, QSize(16, 16), [&](QPainter &p, QRectF) {
        QPolygonF tri;
        if (pointsLeft)
            tri << QPointF(11, 2) << QPointF(4, 8) << QPointF(11, 14);
        else
            tri << QPointF(5, 2) << QPointF(12, 8) << QPointF(5, 14);
        p.setPen(QPen(QColor(0x40, 0x40, 0x80), 1));
        p.setBrush(QColor(0x80, 0x80, 0xC0));
        p.drawPolygon(tri);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // The QGuiApplication must exist before text is painted, since QFont needs it.
    // QT_QPA_PLATFORM=offscreen lets it run without a display.
    QGuiApplication app(argc, argv);
    // The first argument names the output folder, the current one by default; it is created if
    // missing.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(g_folder);

    const QColor quillBlue(0x2A, 0x5D, 0xB0), harvestGold(0xC8, 0x8A, 0x10);
    const QColor rankRed(0xB0, 0x30, 0x30), pathGreen(0x2E, 0x8B, 0x57);

    banner(QStringLiteral("quillomat.png"), quillBlue, quill);
    banner(QStringLiteral("harvena.png"), harvestGold, wheat);
    banner(QStringLiteral("Rankodex.png"), rankRed, bars);
    banner(QStringLiteral("Pathomir.png"), pathGreen, web);
    badge(QStringLiteral("tolvo.png"), QSize(129, 136), harvestGold, quill);
    badge(QStringLiteral("glimt.png"), QSize(129, 136), rankRed, bars);
    badge(QStringLiteral("Spider3.png"), QSize(129, 136), pathGreen, web);
    runButton(QStringLiteral("runtolvo.png"), QStringLiteral("Start Quillomat"), quillBlue, quill);
    runButton(QStringLiteral("run-harvena.png"), QStringLiteral("Start Harvena"), harvestGold,
              wheat);
    runButton(QStringLiteral("run-rankodex.png"), QStringLiteral("Start Rankodex"), rankRed, bars);
    runButton(QStringLiteral("run-pathomir.png"), QStringLiteral("Start Pathomir"), pathGreen, web);
    // run.png has no symbol; runButton() skips drawing one for a null pointer.
    runButton(QStringLiteral("run.png"), QStringLiteral("Start"), QColor(0x60, 0x60, 0x70),
              nullptr);
    badge(QStringLiteral("button-rankodex.png"), QSize(72, 72), rankRed, bars);
    badge(QStringLiteral("button-pathomir.png"), QSize(72, 72), pathGreen, web);
    tool(QStringLiteral("tool-run.png"), harvestGold, wheat);
    tool(QStringLiteral("tool-rankodex.png"), rankRed, bars);
    tool(QStringLiteral("tool-pathomir.png"), pathGreen, web);
    badge(QStringLiteral("quillomat-icon.png"), QSize(48, 48), quillBlue, quill);
    arrow(QStringLiteral("panel-collapse.png"), true);
    arrow(QStringLiteral("panel-expand.png"), false);

    // Plain backgrounds: a pale yellow shade along the diagonal here, and below a pale blue one
    // with a faint web watermark.
    save(QStringLiteral("welcome-back.png"), QSize(661, 395), [](QPainter &p, QRectF r) {
        QLinearGradient shade(r.topLeft(), r.bottomRight());
        shade.setColorAt(0, QColor(0xFF, 0xFF, 0xE0));
        shade.setColorAt(1, QColor(0xFF, 0xF0, 0xB0));
        p.fillRect(r, shade);
    });
    save(QStringLiteral("about-back.png"), QSize(370, 332), [](QPainter &p, QRectF r) {
        QLinearGradient shade(r.topLeft(), r.bottomLeft());
        shade.setColorAt(0, QColor(0xF4, 0xF7, 0xFF));
        shade.setColorAt(1, QColor(0xE4, 0xEA, 0xF6));
        p.fillRect(r, shade);
        // At 8% opacity the web is only a trace, its 140-pixel square set 10 pixels in from the
        // right and bottom edges.
        p.setOpacity(0.08);
        web(p, QRectF(r.right() - 150, r.bottom() - 150, 140, 140), QColor(0x20, 0x40, 0x90));
    });

    // Desktop icons are made only when a second folder is given: four names at seven sizes, 28
    // files.
    if (argc > 2) {
        const QString iconsFolder = QString::fromLocal8Bit(argv[2]);
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            themeIcon(iconsFolder, QStringLiteral("quillomat"), size, quillBlue, quill);
            themeIcon(iconsFolder, QStringLiteral("harvena"), size, harvestGold, wheat);
            themeIcon(iconsFolder, QStringLiteral("rankodex"), size, rankRed, bars);
            themeIcon(iconsFolder, QStringLiteral("pathomir"), size, pathGreen, web);
        }
    }
    return 0;
}
