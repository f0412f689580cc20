// Waiting for the X server, so that a clock stops only when what the program
// asked for is on the screen.
#pragma once

// Returns once the X server has handled every request the application has
// sent so far. Does nothing off X.
void syncWithServer();
