#include "Unit6.h"

Trules *rules = nullptr;

Trules::Trules(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    rules = this;
    setObjectName(QStringLiteral("rules"));
    setWindowTitle(QStringLiteral("Правила игры"));
}

Trules::~Trules()
{
    if (rules == this)
        rules = nullptr;
}
