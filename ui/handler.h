// How a window runs its event handlers. There are two ways in and one way
// out: a control's, a menu item's or a timer's signal reaches its handler
// through connectHandler, and an event the window overrides (its creation,
// showing, painting or a close request) runs its handler through
// runEventHandler. Either way an error the handler throws ends that handler
// and reaches the player in the error box right there, inside the handler's
// call; nothing is left to unwind through Qt's event delivery, which does
// not allow it.
#pragma once

#include "errorbox.h"

#include <QCloseEvent>
#include <QObject>

#include <type_traits>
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

// Runs the handler of an event the window overrides (FormCreate from the
// constructor, FormShow from showEvent), or one the window calls for later
// through the event loop.
template <typename Window, typename... Args>
void runEventHandler(Window *window, void (Window::*handler)(Args...),
                     std::type_identity_t<Args>... args)
{
    runHandler([&] { (window->*handler)(args...); });
}

// The close query: the window's handler says whether the window may close.
// A handler that throws leaves the window open, as a close it never agreed
// to must not happen.
template <typename Window>
void runEventHandler(QCloseEvent *event, Window *window, void (Window::*query)(bool &))
{
    bool canClose = true;
    bool answered = false;
    runHandler([&] {
        (window->*query)(canClose);
        answered = true;
    });
    event->setAccepted(answered && canClose);
}
