// The game's QApplication: catches an exception that escapes any event
// handler and shows it in the error box instead of ending the program.
#pragma once

#include <QApplication>

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
