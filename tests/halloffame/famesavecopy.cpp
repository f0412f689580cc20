// One copy of the game saving one entry into a shared table, as the hall of
// fame does, for tests that race real processes: it reads the table, ranks
// its entry, says "read" and waits until the file named "go" exists, then
// saves. Exit code 0 when the save succeeded.
// Usage: famesavecopy FAME_FILE NAME POINTS GO_FILE
#include "famefile.h"
#include "fameranking.h"
#include "famestore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    const QString levelDigits = QStringLiteral("1");
    const FameLocation location = locateFameFile(arguments[1], QStringLiteral("/nonexistent"));
    const std::optional<QByteArray> bytes = readFameSource(location);
    if (!bytes)
        return 3;
    const FameTable loaded =
        tableFromFameLines(splitFameLines(decodeFameText(*bytes)), levelDigits).table;
    const FameRow entry{arguments[2], levelDigits, arguments[3]};
    FameTable displayed = loaded;
    rankEntry(displayed, loaded, entry);
    std::printf("read %d\n", int(location.saving));
    std::fflush(stdout);
    while (!QFileInfo::exists(arguments[4]))
        QThread::msleep(5);
    const FameSaveResult result =
        saveFameTable({location, levelDigits, bytes, displayed, entry, std::nullopt});
    return result.saved ? 0 : 1;
}
