// One copy of the game's hall of fame, without a window, for tests that run
// it as another user or race two of them: from the current folder, as the
// program's own, it opens a level's table, ranks an entry into it if one is
// given, says "read", waits until the file GO exists if one is named, and
// closes, saving the table. It prints what the player's boxes would say.
// Exit code 0 when the save succeeded, 1 when it failed.
// Usage: famesavecopy LEVEL [NAME POINTS [GO]]
#include "famefile.h"
#include "fameranking.h"
#include "famestore.h"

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
    const QString &levelDigits = arguments[1];
    const FameOpening opening = openFameTable(levelDigits);
    FameReading reading;
    if (opening.bytes) {
        reading = tableFromFameLines(splitFameLines(decodeFameText(*opening.bytes)), levelDigits);
    } else {
        say(fameOpenFailureMessage(opening));
        reading.table = defaultFameTable(levelDigits);
    }
    if (reading.damage)
        say(fameDamageNotice(opening, reading.damage->line, reading.damage->what));

    FameTable displayed = reading.table;
    std::optional<FameRow> entry;
    if (arguments.size() >= 4) {
        entry = FameRow{arguments[2], levelDigits, arguments[3]};
        rankEntry(displayed, reading.table, *entry);
    }
    say(QStringLiteral("read"));
    if (arguments.size() == 5) {
        while (!QFileInfo::exists(arguments[4]))
            QThread::msleep(5);
    }
    const FameSaveResult result = saveFameTable({levelDigits, opening.bytes, displayed, entry});
    say(result.saved ? QStringLiteral("saved") : result.failure);
    return result.saved ? 0 : 1;
}
