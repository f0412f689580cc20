#include "moth.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>

namespace {

const QColor WingOlive(185, 185, 0);
const QColor BodyOlive(128, 128, 0);
const QColor Outline(0, 0, 0);
const QColor Fang(255, 255, 255);
const QColor Throat(96, 0, 0);

// The moth is symmetric about the middle of columns 90 to 209.
constexpr double Axis = 150;

// A point given by its distance from the axis (negative: left) and its row.
QPointF at(double side, double row)
{
    return {Axis + side, row};
}

// Draws a path given for the left half once and mirrored for the right.
template <typename Build> void bothSides(QPainter &painter, Build build)
{
    for (const double side : {-1.0, 1.0}) {
        QPainterPath path;
        build(path, side);
        painter.drawPath(path);
    }
}

void paintAntennae(QPainter &painter)
{
    painter.setPen(QPen(Outline, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    bothSides(painter, [](QPainterPath &path, double s) {
        path.moveTo(at(s * 5, 46));
        path.cubicTo(at(s * 9, 30), at(s * 26, 17), at(s * 44, 20));
        path.cubicTo(at(s * 53, 22), at(s * 54, 31), at(s * 47, 32));
        path.cubicTo(at(s * 42, 32), at(s * 42, 26), at(s * 46, 26));
    });
}

void paintWings(QPainter &painter)
{
    painter.setPen(QPen(Outline, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(WingOlive);
    bothSides(painter, [](QPainterPath &upper, double s) {
        upper.moveTo(at(s * 8, 78));
        upper.cubicTo(at(s * 22, 54), at(s * 44, 34), at(s * 55, 42));
        upper.cubicTo(at(s * 61, 50), at(s * 59, 88), at(s * 47, 104));
        upper.cubicTo(at(s * 36, 114), at(s * 18, 104), at(s * 8, 94));
        upper.closeSubpath();
    });
    bothSides(painter, [](QPainterPath &lower, double s) {
        lower.moveTo(at(s * 8, 98));
        lower.cubicTo(at(s * 28, 100), at(s * 52, 112), at(s * 50, 130));
        lower.cubicTo(at(s * 48, 150), at(s * 26, 158), at(s * 16, 148));
        lower.cubicTo(at(s * 9, 140), at(s * 7, 120), at(s * 6, 108));
        lower.closeSubpath();
    });

    // Veins, and a dark spot on each wing like the eyes on a real moth's. The
    // veins are olive, not black, so the black legs stand out over the wings.
    painter.setPen(QPen(QColor(150, 150, 0), 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    bothSides(painter, [](QPainterPath &veins, double s) {
        veins.moveTo(at(s * 12, 82));
        veins.quadTo(at(s * 30, 60), at(s * 50, 48));
        veins.moveTo(at(s * 12, 88));
        veins.quadTo(at(s * 36, 86), at(s * 56, 78));
        veins.moveTo(at(s * 12, 92));
        veins.quadTo(at(s * 30, 100), at(s * 44, 104));
        veins.moveTo(at(s * 10, 104));
        veins.quadTo(at(s * 28, 116), at(s * 44, 124));
        veins.moveTo(at(s * 9, 110));
        veins.quadTo(at(s * 18, 130), at(s * 22, 148));
    });
    painter.setPen(QPen(Outline, 1.5));
    painter.setBrush(BodyOlive);
    for (const double s : {-1.0, 1.0}) {
        painter.drawEllipse(at(s * 38, 68), 8, 8);
        painter.drawEllipse(at(s * 34, 134), 6, 6);
    }
    painter.setBrush(WingOlive);
    for (const double s : {-1.0, 1.0})
        painter.drawEllipse(at(s * 38, 68), 3, 3);
}

// Each leg: root on the thorax, knee and foot, given for the left side.
struct Leg
{
    QPointF root, knee, foot;
};

constexpr std::array<Leg, 3> RestingLegs{{
    {{-10, 77}, {-27, 69}, {-33, 51}}, // front legs, raised like fists
    {{-13, 84}, {-31, 79}, {-41, 87}}, // middle legs, out to the sides
    {{-10, 91}, {-25, 96}, {-40, 96}}, // hind legs
}};

void paintLegs(QPainter &painter, int pose)
{
    // Every joint swings on a small circle; the phases differ per leg and
    // per side, so the legs wriggle out of step and the cycle of seven poses
    // closes on itself.
    constexpr double Turn = 2 * std::numbers::pi;
    const double t = Turn * pose / MothPoses;
    painter.setPen(QPen(Outline, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (int leg = 0; leg < 3; ++leg) {
        for (const double s : {-1.0, 1.0}) {
            const double phase = t + leg * 2.2 + (s > 0 ? Turn / 2 : 0);
            const Leg &rest = RestingLegs[leg];
            const QPointF knee = rest.knee + QPointF(2.5 * std::cos(phase), 2.5 * std::sin(phase));
            const QPointF foot =
                rest.foot + QPointF(4 * std::cos(phase + 1), 4 * std::sin(phase + 1));
            QPainterPath path;
            path.moveTo(at(s * -rest.root.x(), rest.root.y()));
            path.lineTo(at(s * -knee.x(), knee.y()));
            path.lineTo(at(s * -foot.x(), foot.y()));
            // A little hooked claw at the foot.
            path.lineTo(at(s * -(foot.x() - 2.5), foot.y() + 1.5));
            painter.drawPath(path);
        }
    }
}

void paintBody(QPainter &painter)
{
    painter.setPen(QPen(Outline, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(BodyOlive);
    QPainterPath abdomen;
    abdomen.moveTo(at(0, 88));
    abdomen.cubicTo(at(16, 92), at(15, 140), at(0, 158));
    abdomen.cubicTo(at(-15, 140), at(-16, 92), at(0, 88));
    painter.drawPath(abdomen);
    painter.setPen(QPen(Outline, 1.3, Qt::SolidLine, Qt::RoundCap));
    for (const double row : {106.0, 117.0, 128.0, 139.0}) {
        const double half = 11.5 - std::abs(row - 112) * 0.22;
        QPainterPath stripe;
        stripe.moveTo(at(-half, row));
        stripe.quadTo(at(0, row + 4), at(half, row));
        painter.drawPath(stripe);
    }
    painter.setPen(QPen(Outline, 2));
    painter.drawEllipse(at(0, 84), 13, 13);
    // A ruff of fur where the head meets the thorax.
    painter.setPen(QPen(Outline, 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int k = -3; k <= 3; ++k)
        painter.drawLine(at(k * 3.2, 90), at(k * 3.6, 94));
}

void paintHead(QPainter &painter, const QColor &eyeColour)
{
    painter.setPen(QPen(Outline, 2));
    painter.setBrush(BodyOlive);
    painter.drawEllipse(at(0, 58), 15, 15);

    // The eyes, cut at the top by frowning lids that slope to the middle.
    painter.setPen(QPen(Outline, 1.5));
    painter.setBrush(eyeColour);
    for (const double s : {-1.0, 1.0})
        painter.drawEllipse(at(s * 7, 57), 5, 5.5);
    painter.setBrush(Outline);
    painter.setPen(Qt::NoPen);
    for (const double s : {-1.0, 1.0}) {
        painter.drawEllipse(at(s * 5.5, 58.5), 1.8, 1.8);
        const QPointF brow[] = {at(s * 13.5, 48), at(s * 1.5, 53.5), at(s * 1.5, 56),
                                at(s * 13.5, 52)};
        painter.drawPolygon(brow, 4);
    }

    // The open mouth with two white fangs.
    painter.setPen(QPen(Outline, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Throat);
    QPainterPath mouth;
    mouth.moveTo(at(-8, 65));
    mouth.quadTo(at(0, 63), at(8, 65));
    mouth.quadTo(at(5, 72), at(0, 72));
    mouth.quadTo(at(-5, 72), at(-8, 65));
    painter.drawPath(mouth);
    painter.setPen(QPen(Outline, 0.8));
    painter.setBrush(Fang);
    for (const double s : {-1.0, 1.0}) {
        const QPointF fang[] = {at(s * 5.8, 64.8), at(s * 2, 64.3), at(s * 3.8, 69.5)};
        painter.drawPolygon(fang, 3);
    }
}

} // namespace

void paintMoth(QPainter &painter, int pose, const QColor &eyeColour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintAntennae(painter);
    paintWings(painter);
    paintLegs(painter, pose);
    paintBody(painter);
    paintHead(painter, eyeColour);
    painter.restore();
}
