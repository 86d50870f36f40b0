// The program's pictures, drawn in code: the window icon and the flask.
#include "ui/program_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace tessaly {

namespace {

// 24-bit pictures on white, drawn once.
QImage whiteCanvas(int width, int height) {
    // The format has no alpha channel and a new QImage holds undefined pixels, so the fill gives
    // each picture its background.
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    return image;
}

// A lobe lit from its upper left: a pale highlight fading into the full colour.
void drawLobe(QPainter& painter, const QPointF& centre, qreal radius, const QColor& colour) {
    // The gradient starts up and left of the lobe's centre. For radius 8 the highlight lies at
    // (-2.8, -3.2) and the gradient reaches 10.4 pixels, so the plain colour comes 4.68 pixels
    // from the highlight and the far rim is darkest.
    QRadialGradient gloss(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.3);
    gloss.setColorAt(0.0, colour.lighter(190));
    gloss.setColorAt(0.45, colour);
    gloss.setColorAt(1.0, colour.darker(140));
    painter.setPen(QPen(colour.darker(160), 0.8));
    painter.setBrush(gloss);
    painter.drawEllipse(centre, radius, radius);
}

// Uses the painter's current pen for the shaft and its brush to fill the head, so the caller sets
// both first.
void drawArrow(QPainter& painter, const QPointF& from, const QPointF& to) {
    painter.drawLine(from, to);
    // The line runs backwards, from the tip to the start, so its angle points along the shaft to
    // where the head's corners belong. QLineF counts angles anticlockwise while y grows downwards,
    // hence the negated sines. For an arrow from (39, 60) to (39, 4) the angle is 270 and the
    // corners fall near (41.1, 8.5) and (36.9, 8.5).
    const QLineF shaft(to, from);
    const qreal angle = qDegreesToRadians(shaft.angle());
    const qreal head = 5.0;
    const qreal spread = qDegreesToRadians(25.0);
    QPolygonF tip;
    tip << to << to + QPointF(qCos(angle + spread) * head, -qSin(angle + spread) * head)
        << to + QPointF(qCos(angle - spread) * head, -qSin(angle - spread) * head);
    painter.drawPolygon(tip);
}

} // namespace

// Needs the application object to exist, because it builds a QPixmap.
QIcon AppIcon() {
    QImage image = whiteCanvas(32, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF middle(16.0, 16.5);
    const qreal reach = 7.0;
    const qreal radius = 8.0;
    // Top, lower left, lower right: 120 degrees apart around the centre.
    const struct {
        qreal degrees;
        QColor colour;
    } lobes[] = {
        {90.0, QColor(40, 190, 60)}, {210.0, QColor(210, 40, 190)}, {330.0, QColor(30, 200, 220)}};
    // With the negated sine 90 degrees is up, so the first lobe is centred on (16, 9.5) and the
    // others near (9.9, 20) and (22.1, 20). Neighbours are about 12 pixels apart with radius 8, so
    // each later lobe covers part of the earlier ones.
    for (const auto& lobe : lobes) {
        const qreal a = qDegreesToRadians(lobe.degrees);
        drawLobe(painter, middle + QPointF(qCos(a) * reach, -qSin(a) * reach), radius, lobe.colour);
    }
    // Painted last, over the place where the lobes meet: solid white to 2.8 pixels, then fading to
    // transparent at 4 so that no hard edge shows.
    QRadialGradient centre(middle, 4.0);
    centre.setColorAt(0.0, Qt::white);
    centre.setColorAt(0.7, Qt::white);
    centre.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(centre);
    painter.drawEllipse(middle, 4.0, 4.0);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

QPixmap FlaskPicture() {
    QImage image = whiteCanvas(78, 84);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // A conical flask: narrow neck with a lip, widening body, flat bottom.
    QPainterPath flask;
    flask.moveTo(32, 8);
    flask.lineTo(32, 32);
    flask.lineTo(10, 74);
    flask.quadTo(9, 79, 15, 79);
    flask.lineTo(63, 79);
    flask.quadTo(69, 79, 68, 74);
    flask.lineTo(46, 32);
    flask.lineTo(46, 8);
    flask.closeSubpath();

    // Light-blue liquid filling the lower part of the body.
    painter.save();
    // The clip trims the liquid, its surface line and the spheres to the flask's outline, so they
    // can be drawn as plain full-width shapes.
    painter.setClipPath(flask);
    QLinearGradient liquid(0, 50, 0, 80);
    liquid.setColorAt(0.0, QColor(170, 215, 245));
    liquid.setColorAt(1.0, QColor(110, 175, 230));
    painter.fillRect(QRectF(0, 50, 78, 34), liquid);
    painter.setPen(QPen(QColor(90, 150, 210), 1.0));
    painter.drawLine(QPointF(0, 50), QPointF(78, 50));

    // Red and grey spheres floating in it.
    const struct {
        qreal x, y, r;
        QColor colour;
    } spheres[] = {{24, 70, 4.5, QColor(215, 30, 30)},   {38, 63, 4.0, QColor(150, 150, 150)},
                   {51, 71, 4.5, QColor(215, 30, 30)},   {31, 56, 3.0, QColor(215, 30, 30)},
                   {46, 56, 3.0, QColor(150, 150, 150)}, {18, 76, 2.5, QColor(150, 150, 150)},
                   {60, 76, 2.5, QColor(150, 150, 150)}};
    for (const auto& s : spheres) {
        QRadialGradient shine(QPointF(s.x - s.r * 0.35, s.y - s.r * 0.35), s.r * 1.2);
        shine.setColorAt(0.0, s.colour.lighter(170));
        shine.setColorAt(1.0, s.colour.darker(130));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shine);
        painter.drawEllipse(QPointF(s.x, s.y), s.r, s.r);
    }
    // Drops the clip, without which the lip and the axes would be cut off at the flask's outline.
    painter.restore();

    // The glass.
    painter.setPen(QPen(QColor(70, 70, 90), 1.6));
    painter.setBrush(Qt::NoBrush);
    // The outline is stroked after the contents so that the liquid does not cover its inner half.
    // NoBrush keeps the path from being filled over them.
    painter.drawPath(flask);
    painter.drawLine(QPointF(29, 8), QPointF(49, 8));
    painter.setPen(QPen(QColor(255, 255, 255), 1.2));
    painter.drawLine(QPointF(35, 12), QPointF(35, 30));

    // Three red coordinate axes with arrow heads, crossing the flask.
    const QPointF origin(39, 60);
    painter.setPen(QPen(QColor(220, 0, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(QColor(220, 0, 0));
    drawArrow(painter, origin, QPointF(39, 4));
    drawArrow(painter, origin, QPointF(74, 60));
    drawArrow(painter, origin, QPointF(6, 81));
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace tessaly
