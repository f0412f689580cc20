// The rule of where a table is saved, asked of the system at every opening
// and every save: rights change while the game runs.
#include "fameplace.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray GameFameFolder = QByteArrayLiteral("fame");

bool statNoFollow(const QByteArray &path, struct stat &status)
{
    return ::fstatat(AT_FDCWD, path.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool mayBeSavedBesideProgram(const QByteArray &fileName)
{
    struct stat status = {};
    if (statNoFollow(InstalledGameMarker, status) || errno != ENOENT)
        return false;
    if (!statNoFollow(".", status) || !S_ISDIR(status.st_mode) || !onlyThisUserCanWrite(status))
        return false;
    // The rights are asked of the system too, so a read-only mount counts as
    // unwritable; a folder or table the player write-protected is respected.
    if (!statNoFollow(GameFameFolder, status) || !S_ISDIR(status.st_mode) ||
        !onlyThisUserCanWrite(status) || !(status.st_mode & S_IWUSR) ||
        ::faccessat(AT_FDCWD, GameFameFolder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    if (!statNoFollow(GameFameFolder + '/' + fileName, status))
        return errno == ENOENT;
    return S_ISREG(status.st_mode) && onlyThisUserCanWrite(status) && (status.st_mode & S_IWUSR);
}

// The path without "." and ".." parts and doubled slashes, as bytes.
QList<QByteArray> partsOf(const QByteArray &path)
{
    QList<QByteArray> parts;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return parts;
}

QByteArray joined(const QList<QByteArray> &parts, qsizetype count)
{
    QByteArray path;
    for (qsizetype index = 0; index < count; ++index)
        path += '/' + parts.at(index);
    return path.isEmpty() ? QByteArray("/") : path;
}

FolderProblem checked(const Descriptor &folder)
{
    struct stat status = {};
    if (!folder.valid())
        return errno == ELOOP || errno == ENOTDIR ? FolderProblem::NotTheUsersOwn
                                                  : FolderProblem::Unusable;
    if (::fstat(folder.get(), &status) != 0)
        return FolderProblem::Unusable;
    return onlyThisUserCanWrite(status) ? FolderProblem::None : FolderProblem::NotTheUsersOwn;
}

SaveFolder openPlayerFolder(const QByteArray &path)
{
    const QList<QByteArray> parts = partsOf(path);
    // The last folder that exists, found from the end.
    qsizetype existing = parts.size();
    struct stat status = {};
    while (!statNoFollow(joined(parts, existing), status)) {
        if (errno != ENOENT || existing == 0)
            return {Descriptor(), FolderProblem::Unusable};
        --existing;
    }
    SaveFolder folder{openFolder(AT_FDCWD, joined(parts, existing)), FolderProblem::None};
    folder.problem = checked(folder.descriptor);
    for (qsizetype index = existing; index < parts.size() && folder.problem == FolderProblem::None;
         ++index) {
        // Made by this save, or by another copy at the same moment; either
        // way it has to be a folder only this user can write.
        if (::mkdirat(folder.descriptor.get(), parts.at(index).constData(), 0777) != 0 &&
            errno != EEXIST)
            return {Descriptor(), FolderProblem::Unusable};
        folder.descriptor = openFolder(folder.descriptor.get(), parts.at(index));
        folder.problem = checked(folder.descriptor);
    }
    if (folder.problem != FolderProblem::None)
        folder.descriptor = Descriptor();
    return folder;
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
    if (!home.startsWith('/') || partsOf(home).isEmpty())
        return {};
    return home + "/.local/share/zibrunki/fame";
}

FamePlace fameTablePlace(const QString &levelDigits)
{
    const QByteArray fileName = "fame" + levelDigits.toLatin1();
    if (mayBeSavedBesideProgram(fileName))
        return {GameFameFolder, fileName, true, QFile::decodeName(gameFameFile(levelDigits))};
    const QByteArray folder = playerFameFolder();
    // The player's folder is named as it was found, "$HOME" and all when
    // there is no home.
    const QString shown = folder.isEmpty() ? QStringLiteral("$HOME/.local/share/zibrunki/fame/")
                                           : QString::fromUtf8(folder + '/');
    return {folder, fileName, false, shown + QString::fromLatin1(fileName)};
}

SaveFolder openSaveFolder(const FamePlace &place)
{
    if (place.folder.isEmpty())
        return {Descriptor(), FolderProblem::Unusable};
    if (!place.besideProgram)
        return openPlayerFolder(place.folder);
    SaveFolder folder{openFolder(AT_FDCWD, place.folder), FolderProblem::None};
    folder.problem = checked(folder.descriptor);
    if (folder.problem != FolderProblem::None)
        folder.descriptor = Descriptor();
    return folder;
}
