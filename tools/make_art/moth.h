// The cartoon moth of the game-over frames: facing the viewer, angry, with
// fangs. Painted in frame coordinates, where it fills columns 90 to 209 and
// rows 16 to 160; its legs and eyes stay inside legsAndEyesBox().
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

inline constexpr int MothPoses = 7;

// The only part of the picture that changes from pose to pose.
constexpr QRect legsAndEyesBox()
{
    return QRect(QPoint(99, 41), QPoint(201, 104));
}

// pose 0..6: the legs take another position in each; eyeColour fills the eyes.
void paintMoth(QPainter &painter, int pose, const QColor &eyeColour);
