// How a window runs its event handlers: a control's signal or a close request
// calls the handler, and an error the handler throws reaches the player in
// the error box while the program goes on.
#pragma once

#include "errorbox.h"

#include <QCloseEvent>
#include <QObject>

#include <utility>

// Connects a signal to a handler of the window: a member function that takes
// the signal's arguments, or none of them.
template <typename Sender, typename Signal, typename Window, typename... Args>
QMetaObject::Connection connectHandler(const Sender *sender, Signal signal, Window *window,
                                       void (Window::*handler)(Args...))
{
    return QObject::connect(sender, signal, window, [window, handler](Args... args) {
        runHandler([&] { (window->*handler)(args...); });
    });
}

// Connects a signal to a handler written in place (a level item's level,
// say), run while context lives.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectHandler(const Sender *sender, Signal signal, const QObject *context,
                                       Handler handler)
{
    return QObject::connect(sender, signal, context,
                            [handler = std::move(handler)] { runHandler(handler); });
}

// The close query: the window's handler says whether the window may close.
// A handler that throws leaves the window open, as a close it never agreed
// to must not happen.
template <typename Window>
void runCloseQuery(QCloseEvent *event, Window *window, void (Window::*query)(bool &))
{
    bool canClose = true;
    bool answered = false;
    runHandler([&] {
        (window->*query)(canClose);
        answered = true;
    });
    event->setAccepted(answered && canClose);
}
