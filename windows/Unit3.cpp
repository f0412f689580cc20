#include "Unit3.h"

#include "channel.h"

Tgover *gover = nullptr;

Tgover::Tgover(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    gover = this;
    setObjectName(QStringLiteral("gover"));
    setWindowTitle(QStringLiteral("Игра окончена"));
    ambaplayer = new Channel(QStringLiteral("snd/amba.wav"), true, this);
}

Tgover::~Tgover()
{
    if (gover == this)
        gover = nullptr;
}
