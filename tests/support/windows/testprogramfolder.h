// A throw-away program folder for tests that build the real windows: a copy
// of the game's snd/ (with the music's sound font the build made) and fame/
// in a temporary folder, made the current one.
// The effect sounds in it are tones of a few milliseconds, as every press
// waits for its sound to end; a test that needs a sound of some length
// writes one (SoundFixtures::writeTone).
#pragma once

#include <QDir>
#include <QTemporaryDir>

class TestProgramFolder
{
public:
    // Copies the sound files and fame files unless told to leave some out.
    explicit TestProgramFolder(const QStringList &leaveOut = {});
    ~TestProgramFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
