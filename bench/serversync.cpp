#include "serversync.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

void syncWithServer()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    // Any request with a reply will do: the server answers in order.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
