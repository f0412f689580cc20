// Waiting for a window to take the keyboard. QTest::qWaitForWindowActive
// counts a window as active as soon as the window it is transient for is,
// before the activation asked for it has been handled; the keys would then
// still go to the other window.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

inline bool waitUntilActive(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}
