// The size grip at the status bar's right end, which the design draws
// although the window keeps its size: to assistive technology it is what it
// is to the player, a picture of a grip, named.
#pragma once

class QStatusBar;

// Names the bar's size grip and shows it as a picture; call after the grip
// is enabled.
void nameStatusGrip(QStatusBar *bar);
