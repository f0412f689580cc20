// The six real windows in a throw-away program folder, the main window shown
// as at start-up, for the tests of the secondary windows.
#pragma once

#include "testprogramfolder.h"

#include <memory>

class GameWindows;

class GameFixture
{
public:
    // The folder is made first, so a test can change a file before the
    // windows are built (see writeTone). leaveOut as for TestProgramFolder.
    explicit GameFixture(const QStringList &leaveOut = {});
    ~GameFixture();

    // Builds the windows and shows the main window; closes the error boxes
    // of the start-up (fame files still to come, for instance).
    void start();

    TestProgramFolder folder;

private:
    std::unique_ptr<GameWindows> m_windows;
};

// A mono 16-bit WAV of a quiet tone, so a sound loops quickly in a test.
void writeTone(const QString &path, int milliseconds);

// Closes and deletes every error box the windows have shown.
void closeErrorBoxes();
