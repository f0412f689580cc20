// Enter on a focused push button presses it, as players expect from the
// game's small windows. Qt does that only for the buttons of a dialog box,
// and the game's windows are plain windows so that none of them is modal.
#pragma once

class QPushButton;

void pressWithEnter(QPushButton *button);
