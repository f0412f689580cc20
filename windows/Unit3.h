// The game-over window: an animated moth, the game-over sound and the way
// back into a new game or out of the program.
#pragma once

#include <QWidget>

class Channel;

class Tgover : public QWidget
{
    Q_OBJECT
public:
    // Throws ChannelError when "snd/amba.wav" cannot be opened.
    explicit Tgover(QWidget *parent = nullptr);
    ~Tgover() override;

    Channel *ambaplayer = nullptr;
};

extern Tgover *gover;
