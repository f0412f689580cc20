// One copy of the game's hall of fame without a window, for tests that run
// it as another user or race two of them: from the current folder, as the
// program's own, a won game's entry is offered if one is given, the level's
// table opened and the name entered; it says "read", waits until the file GO
// exists if one is named, and closes, saving the table. It prints what the
// player's boxes would say. Exit code 0 when the save succeeded, 1 when not.
// Usage: famesavecopy LEVEL [NAME POINTS [GO]]
// With --walk COUNT PATH it walks to PATH as a save does, COUNT times, and
// prints each folder a walk ended in, once, for the tests of a way that
// another user changes meanwhile.
#include "famesession.h"
#include "folderwalk.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// Each folder the walks ended in, once.
int walkAgainAndAgain(int count, const QByteArray &path)
{
    QSet<QByteArray> ends;
    for (int walk = 0; walk < count; ++walk) {
        const WalkedFile walked = walkToFile(path, FolderOwners::RootOrPlayer, false);
        if (walked.end == WalkEnd::Reached)
            ends.insert(walked.folderPath);
    }
    for (const QByteArray &end : ends)
        say(QFile::decodeName(end));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == u"--walk")
        return walkAgainAndAgain(arguments[2].toInt(), QFile::encodeName(arguments[3]));
    if (arguments.size() != 2 && arguments.size() != 4 && arguments.size() != 5)
        return 2;
    const int level = arguments[1].toInt();
    FameFiles tables;
    FameSession session(tables, level);
    if (arguments.size() >= 4)
        session.offerEntry(level, arguments[3].toLongLong());
    for (const QString &message : session.open())
        say(message);
    if (arguments.size() >= 4)
        session.submitWithOk(arguments[2]);
    say(QStringLiteral("read"));
    if (arguments.size() == 5) {
        while (!QFileInfo::exists(arguments[4]))
            QThread::msleep(5);
    }
    const std::optional<QString> failure = session.close();
    say(failure.value_or(QStringLiteral("saved")));
    return failure ? 1 : 0;
}
