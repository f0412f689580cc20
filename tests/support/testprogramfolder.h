// A throw-away program folder for tests that build the real windows: a copy
// of the game's snd/ and fame/ in a temporary folder, made the current one.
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
