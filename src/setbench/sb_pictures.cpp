#include "sb_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

const QColor KORVANTA_NAVY(18, 32, 66);
const QColor KORVANTA_ORANGE(240, 122, 24);

// Flag proportions, height : width.
struct t_flag_shape {
    int height_units;
    int width_units;
};

constexpr t_flag_shape FLAG_SHAPES[LANGUAGE_COUNT] = {
    {1, 2},  // United Kingdom
    {3, 5},  // Germany
    {2, 3},  // France
    {2, 3},  // Italy
    {2, 3},  // Spain
    {2, 3},  // Portugal
};

void draw_vertical_tricolour(QPainter& painter, QRectF area, QColor first, QColor second, QColor third)
{
    double third_width = area.width() / 3.0;
    painter.fillRect(QRectF(area.left(), area.top(), third_width, area.height()), first);
    painter.fillRect(QRectF(area.left() + third_width, area.top(), third_width, area.height()), second);
    painter.fillRect(
        QRectF(area.left() + 2 * third_width, area.top(), area.width() - 2 * third_width, area.height()),
        third);
}

// The red saltire is counterchanged: in each quarter it lies on the anticlockwise side of the white one.
void draw_union_flag(QPainter& painter, QRectF area)
{
    const QColor blue(1, 33, 105);
    const QColor red(200, 16, 46);
    const double unit = area.height() / 30.0;  // the flag is 60 x 30 units
    const QPointF centre = area.center();
    painter.fillRect(area, blue);
    painter.save();
    painter.setClipRect(area);
    painter.setPen(QPen(Qt::white, 6 * unit, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(area.topLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topRight());

    const QPointF corners[4] = {area.topLeft(), area.topRight(), area.bottomRight(), area.bottomLeft()};
    painter.setPen(QPen(red, 2 * unit, Qt::SolidLine, Qt::FlatCap));
    for (const QPointF& corner : corners) {
        QPointF along = corner - centre;
        double length = std::hypot(along.x(), along.y());
        // Screen y runs down, so the anticlockwise normal of (x, y) is (y, -x).
        QPointF normal(along.y() / length, -along.x() / length);
        QPointF shift = normal * (-2.0 * unit);
        QRectF quarter = QRectF(centre, corner).normalized();
        painter.save();
        painter.setClipRect(quarter, Qt::IntersectClip);
        painter.drawLine(centre + shift, corner + shift);
        painter.restore();
    }
    painter.fillRect(QRectF(centre.x() - 5 * unit, area.top(), 10 * unit, area.height()), Qt::white);
    painter.fillRect(QRectF(area.left(), centre.y() - 5 * unit, area.width(), 10 * unit), Qt::white);
    painter.fillRect(QRectF(centre.x() - 3 * unit, area.top(), 6 * unit, area.height()), red);
    painter.fillRect(QRectF(area.left(), centre.y() - 3 * unit, area.width(), 6 * unit), red);
    painter.restore();
}

void draw_german_flag(QPainter& painter, QRectF area)
{
    double band = area.height() / 3.0;
    painter.fillRect(QRectF(area.left(), area.top(), area.width(), band), Qt::black);
    painter.fillRect(QRectF(area.left(), area.top() + band, area.width(), band), QColor(221, 0, 0));
    painter.fillRect(QRectF(area.left(), area.top() + 2 * band, area.width(), area.height() - 2 * band),
                     QColor(255, 206, 0));
}

// The civil flag: red, yellow of double width, red.
void draw_spanish_flag(QPainter& painter, QRectF area)
{
    const QColor red(170, 21, 27);
    double quarter = area.height() / 4.0;
    painter.fillRect(area, red);
    painter.fillRect(QRectF(area.left(), area.top() + quarter, area.width(), 2 * quarter),
                     QColor(241, 191, 0));
}

// Green two fifths at the hoist, red beyond, and the armillary sphere with the shield on the border.
void draw_portuguese_flag(QPainter& painter, QRectF area)
{
    const QColor green(0, 102, 0);
    const QColor red(255, 0, 0);
    const QColor yellow(255, 204, 0);
    double border = area.left() + area.width() * 2.0 / 5.0;
    painter.fillRect(QRectF(area.left(), area.top(), border - area.left(), area.height()), green);
    painter.fillRect(QRectF(border, area.top(), area.right() - border, area.height()), red);

    const QPointF centre(border, area.center().y());
    const double radius = area.height() * 0.25;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(yellow, std::max(1.0, radius * 0.14)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.drawLine(QPointF(centre.x() - radius, centre.y()), QPointF(centre.x() + radius, centre.y()));
    painter.drawEllipse(centre, radius * 0.45, radius);

    // The shield: red with a white inner shield that carries five blue quinas.
    auto shield_path = [&](double half_width, double half_height) {
        QPainterPath path;
        path.moveTo(centre.x() - half_width, centre.y() - half_height);
        path.lineTo(centre.x() + half_width, centre.y() - half_height);
        path.lineTo(centre.x() + half_width, centre.y() + half_height * 0.3);
        path.quadTo(centre.x() + half_width, centre.y() + half_height, centre.x(), centre.y() + half_height);
        path.quadTo(centre.x() - half_width, centre.y() + half_height, centre.x() - half_width,
                    centre.y() + half_height * 0.3);
        path.closeSubpath();
        return path;
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(red);
    painter.drawPath(shield_path(radius * 0.55, radius * 0.62));
    painter.setBrush(Qt::white);
    painter.drawPath(shield_path(radius * 0.36, radius * 0.42));
    painter.setBrush(QColor(0, 56, 168));
    const double dot = radius * 0.09;
    const QPointF quinas[5] = {{0, -0.22}, {-0.2, 0}, {0, 0}, {0.2, 0}, {0, 0.22}};
    for (const QPointF& quina : quinas)
        painter.drawEllipse(centre + quina * radius, dot, dot);
    painter.restore();
}

}  // namespace

QPixmap draw_emblem(int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    QRectF tile(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
    shade.setColorAt(0.0, KORVANTA_NAVY.lighter(150));
    shade.setColorAt(1.0, KORVANTA_NAVY);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(tile, s * 0.18, s * 0.18);

    // A sweeping bend of track under the letter.
    QPainterPath bend;
    bend.moveTo(s * 0.12, s * 0.80);
    bend.cubicTo(s * 0.40, s * 0.58, s * 0.62, s * 0.92, s * 0.90, s * 0.62);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(KORVANTA_ORANGE, s * 0.09, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(bend);

    // A K built of strokes, so it looks the same whatever fonts exist.
    painter.setPen(QPen(Qt::white, s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(s * 0.34, s * 0.20), QPointF(s * 0.34, s * 0.62));
    QPainterPath arms;
    arms.moveTo(s * 0.68, s * 0.20);
    arms.lineTo(s * 0.38, s * 0.42);
    arms.lineTo(s * 0.70, s * 0.62);
    painter.drawPath(arms);
    return picture;
}

QIcon make_program_icon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(draw_emblem(side));
    return icon;
}

QPixmap draw_panel_picture(QSize size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0.0, KORVANTA_NAVY);
    sky.setColorAt(1.0, KORVANTA_NAVY.lighter(180));
    painter.fillRect(picture.rect(), sky);

    // Kerb stripes along the foot.
    const int kerb_height = std::max(4, size.height() / 12);
    const int stripe = kerb_height * 2;
    painter.fillRect(QRect(0, size.height() - kerb_height - 2, size.width(), kerb_height + 2),
                     KORVANTA_NAVY.darker(150));
    for (int x = 0, index = 0; x < size.width(); x += stripe, ++index)
        painter.fillRect(QRect(x, size.height() - kerb_height, stripe, kerb_height),
                         index % 2 == 0 ? QColor(Qt::white) : QColor(200, 16, 46));

    const int emblem_side = std::min(size.height() - kerb_height * 3, size.width() / 3);
    const int margin = (size.height() - kerb_height - emblem_side) / 2;
    painter.drawPixmap(margin, margin, draw_emblem(emblem_side));

    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(8, emblem_side * 2 / 5));
    font.setLetterSpacing(QFont::PercentageSpacing, 110);
    painter.setFont(font);
    painter.setPen(Qt::white);
    QRect text_area(margin * 2 + emblem_side, 0, size.width() - margin * 3 - emblem_side,
                    size.height() - kerb_height);
    painter.drawText(text_area, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("KORVANTA"));
    return picture;
}

QPixmap draw_flag(t_language language, int height)
{
    const t_flag_shape shape = FLAG_SHAPES[clamp_language(language)];
    const int width = height * shape.width_units / shape.height_units;
    QPixmap picture(width, height);
    QPainter painter(&picture);
    const QRectF area(0, 0, width, height);
    switch (clamp_language(language)) {
    case LANGUAGE_ENGLISH:
        painter.setRenderHint(QPainter::Antialiasing);
        draw_union_flag(painter, area);
        break;
    case LANGUAGE_GERMAN:
        draw_german_flag(painter, area);
        break;
    case LANGUAGE_FRENCH:
        draw_vertical_tricolour(painter, area, QColor(0, 35, 149), Qt::white, QColor(237, 41, 57));
        break;
    case LANGUAGE_ITALIAN:
        draw_vertical_tricolour(painter, area, QColor(0, 140, 69), QColor(244, 249, 255),
                                QColor(205, 33, 42));
        break;
    case LANGUAGE_SPANISH:
        draw_spanish_flag(painter, area);
        break;
    case LANGUAGE_PORTUGUESE:
        draw_portuguese_flag(painter, area);
        break;
    default:
        break;
    }
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    return picture;
}
