// A label that shows a picture pixel for pixel: on a screen scaled by a whole
// factor every pixel of the picture becomes a sharp block of screen pixels.
#pragma once

#include <QLabel>

#include <functional>

// QLabel smooths its picture when the screen is scaled, which turns the
// game's pixel pictures (the icon, the game-over frames, the tiles, the
// about picture) into a blur; this one scales them by repeating pixels.
class PictureLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PictureLabel(QWidget *parent = nullptr);

    // A picture decoded only when the label is first shown, painted or asked
    // for. The windows are all built at start-up, but most of their pictures
    // (the game-over frames, the about picture) wait for a later moment, so
    // decoding them then would only delay the first board.
    void setPictureSource(std::function<QPixmap()> source);
    // The picture, decoded now if it was still waiting.
    QPixmap picture();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void decodePicture();

    std::function<QPixmap()> m_source;
};
