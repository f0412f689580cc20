// One copy of the game's hall of fame without a window, for tests that run
// it as another user or race two of them: from the current folder, as the
// program's own, a won game's entry is offered if one is given, the level's
// table opened and the name entered; it says "read", waits until the file GO
// exists if one is named, and closes, saving the table. It prints what the
// player's boxes would say. Exit code 0 when the save succeeded, 1 when not.
// Usage: famesavecopy LEVEL [NAME POINTS [GO]]
#include "famesession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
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
