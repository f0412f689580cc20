// The real program under test: its own temporary copy of the built program
// with snd/ and fame/, started on the test desktop with SDL's dummy audio
// driver, and stopped by its process id when the test is done.
#pragma once

#include "desktop.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class GameUnderTest
{
public:
    // Copies the program, leaving out the named files (such as "snd/back.wav").
    GameUnderTest(const Desktop &desktop, const QStringList &leaveOut = {});
    ~GameUnderTest();
    GameUnderTest(const GameUnderTest &) = delete;
    GameUnderTest &operator=(const GameUnderTest &) = delete;

    QString programFolder() const { return m_folder.path(); }

    // Changes the game's environment for the next start: sets the variable,
    // or removes it when there is no value. Applied after the test's defaults.
    void changeEnvironment(const QString &name, const std::optional<QString> &value);

    // Starts the copy from workingFolder (its own folder when empty).
    bool start(const QString &workingFolder = {});
    qint64 pid() const { return m_process.processId(); }
    // Stops the program by its id if it still runs.
    void stop();
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    // The one visible window of the game with exactly this title, once it is
    // shown; empty after the time limit.
    QString waitForWindow(const QString &title, std::chrono::milliseconds timeout = 60s) const;
    bool waitUntilGone(const QString &title, std::chrono::milliseconds timeout = 30s) const;

    // The exit code once the program has ended by itself; nothing if it
    // crashed or still runs at the time limit.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = 30s);

    // What the program wrote to stdout and stderr, for failure messages.
    QString log() const;

private:
    const Desktop &m_desktop;
    QTemporaryDir m_folder;
    QProcess m_process;
    std::vector<std::pair<QString, std::optional<QString>>> m_environmentChanges;
};

// Ends a case's game. The game under test is built with the sanitizers too;
// a finding of theirs fails the case even when everything on the screen was
// right, and a failed case shows what the game wrote.
void stopAndCheckLog(std::unique_ptr<GameUnderTest> &game);
