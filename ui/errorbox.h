// The application's error box: how every error raised inside a window event
// handler reaches the player. The handler stops; the program goes on.
#pragma once

#include <QString>

class QMessageBox;

#include <exception>
#include <utility>

// The application title, also the title of every error box.
QString applicationTitle();

// The message with a full stop appended, unless it is empty or already ends
// in a character whose code is at most that of the full stop ("." or "!").
QString withFullStop(const QString &message);

// Shows a critical box with one OK button, titled with the application
// title. It does not block: the event loop goes on serving every window.
// Safe from a call queued to run after a handler.
void showErrorBox(const QString &message);

// The game's message boxes on the screen: every error box, and any other
// box of the game that waits for the player (a failed save's question),
// once it is counted here. The menu's shortcut keys ask this on every key
// press, so it is kept as the boxes come and go rather than searched for.
void countAmongOpenBoxes(QMessageBox *box);
int openBoxCount();

// Runs one event handler and reports an exception it throws in the error box.
// Windows reach it through handler.h, which wires every kind of handler.
template<typename Handler>
void runHandler(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        showErrorBox(QString::fromUtf8(error.what()));
    }
}
