// The rule of where a table is saved, asked of the system at every opening
// and every save: rights change while the game runs.
#include "fameplace.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray GameFameFolder = QByteArrayLiteral("fame");

// The current folder, which start-up made the program's, from the root.
QByteArray programFolder()
{
    char *const folder = ::getcwd(nullptr, 0);
    QByteArray path(folder ? folder : "");
    std::free(folder);
    return path;
}

bool mayBeSavedBesideProgram(const WalkedFile &table)
{
    struct stat status = {};
    if (::fstatat(AT_FDCWD, InstalledGameMarker, &status, AT_SYMLINK_NOFOLLOW) == 0 ||
        errno != ENOENT)
        return false;
    // The rights are asked of the system too, so a read-only mount counts as
    // unwritable; a folder or table the player write-protected is respected.
    if (table.end != WalkEnd::Reached || !nobodyElseWrites(table.folder.get()) ||
        ::fstat(table.folder.get(), &status) != 0 || !(status.st_mode & S_IWUSR) ||
        ::faccessat(table.folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    const Descriptor file(::openat(table.folder.get(), table.name.constData(),
                                   O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid())
        return errno == ENOENT;
    return ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & S_IWUSR) && nobodyElseWrites(file.get());
}

} // namespace

QByteArray gameFameFile(const QString &levelDigits)
{
    return GameFameFolder + "/fame" + levelDigits.toLatin1();
}

QByteArray playerFameFolder()
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // A relative value is to be ignored, says the XDG rule.
    if (dataHome.startsWith('/'))
        return dataHome + "/zibrunki/fame";
    const QByteArray home = qgetenv("HOME");
    // "/." and "/home/.." are the root folder too, once resolved.
    int depth = 0;
    for (const QByteArray &part : home.split('/'))
        depth = part == ".." ? std::max(depth - 1, 0) : depth + int(!part.isEmpty() && part != ".");
    if (!home.startsWith('/') || depth == 0)
        return {};
    return home + "/.local/share/zibrunki/fame";
}

FamePlace fameTablePlace(const QString &levelDigits, bool makeFolders)
{
    const QByteArray fileName = "fame" + levelDigits.toLatin1();
    FamePlace place;
    place.table = walkToFile(programFolder() + '/' + gameFameFile(levelDigits),
                             FolderOwners::RootOrPlayer, false);
    if (mayBeSavedBesideProgram(place.table)) {
        place.besideProgram = true;
        place.shown = QFile::decodeName(gameFameFile(levelDigits));
        return place;
    }
    place.gameTable = std::move(place.table);
    const QByteArray folder = playerFameFolder();
    if (folder.isEmpty()) {
        // The player's folder is named as it was looked for.
        place.table.end = WalkEnd::Refused;
        place.table.why = QStringLiteral("there is no home folder to keep it in");
        place.shown = QStringLiteral("$HOME/.local/share/zibrunki/fame/") + fileName;
        return place;
    }
    place.table = walkToFile(folder + '/' + fileName, FolderOwners::RootOrPlayer, makeFolders);
    place.shown = QFile::decodeName(folder + '/' + fileName);
    return place;
}

WalkedFile gameFameTable(const QString &levelDigits)
{
    return walkToFile(programFolder() + '/' + gameFameFile(levelDigits), FolderOwners::Anyone,
                      false);
}
