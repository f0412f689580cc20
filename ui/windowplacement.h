// Showing a secondary window: visible, in front, centred on the screen the
// first time it is shown and left where the player put it afterwards.
#pragma once

class QWidget;

void showWindow(QWidget *window);
