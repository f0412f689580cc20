// The application's error box: how every error raised inside a window event
// handler reaches the player. The handler stops; the program goes on.
#pragma once

#include <QString>

#include <exception>
#include <utility>

// The application title, also the title of every error box.
QString applicationTitle();

// The message with a full stop appended, unless it is empty or already ends
// in a character whose code is at most that of the full stop ("." or "!").
QString withFullStop(const QString &message);

// Shows a critical box with one OK button, titled with the application
// title. It does not block: the event loop goes on serving every window.
void showErrorBox(const QString &message);

// Runs one event handler and reports an exception it throws in the error box.
template<typename Handler>
void runHandler(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        showErrorBox(QString::fromUtf8(error.what()));
    }
}
