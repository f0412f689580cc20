// Start-up without a display: Qt ends the process with abort() from inside
// the application's constructor when no display can be opened. This turns
// that into the game's own start-up failure, one line and exit code 1.
#pragma once

#include <QtGlobal>

class DisplayGuard
{
public:
    // From here until destruction, Qt's messages are held back; a fatal one
    // (no display, no usable platform) ends the process with exit code 1
    // after one line on standard error.
    DisplayGuard();
    // Passes the held-back messages on, in order.
    ~DisplayGuard();

    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;
};
