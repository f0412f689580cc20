// A label that shows a picture pixel for pixel: on a screen scaled by a whole
// factor every pixel of the picture becomes a sharp block of screen pixels.
#pragma once

#include <QLabel>

// QLabel smooths its picture when the screen is scaled, which turns the
// game's pixel pictures (the icon, the game-over frames, the tiles, the
// about picture) into a blur; this one scales them by repeating pixels.
class PictureLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PictureLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
