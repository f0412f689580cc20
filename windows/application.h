// The game's QApplication: its name, its icon, and an exit only through "Да".
// It catches nothing: every handler reports its own errors (handler.h).
#pragma once

#include <QApplication>

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
};
