#include "famelocation.h"

#include "famefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

#include <unistd.h>

namespace {

// How the player may write the file beside the program, if at all. The
// rights are asked of the system (access(2) underneath), so a read-only
// mount counts as unwritable as well.
std::optional<FameSaving> savingBesideProgram(const QString &installedFile)
{
    const QFileInfo file(installedFile);
    const QFileInfo folder(file.path());
    // A replacement needs a folder that takes new files, and a file that may
    // be replaced: a save refuses to replace one that is write-protected.
    if (folder.isDir() && folder.isWritable() && folder.isExecutable() &&
        (!file.exists() || file.isWritable()))
        return FameSaving::ReplaceBesideProgram;
    if (file.isFile() && file.isWritable())
        return FameSaving::RewriteInPlace;
    return std::nullopt;
}

bool startPlayerCopy(const QString &installedFile, const QString &playerFile)
{
    const std::optional<QByteArray> bytes = readFameFile(installedFile);
    return bytes && QDir().mkpath(QFileInfo(playerFile).path()) &&
           writeFameFile(playerFile, *bytes);
}

// Synced as a replaced file is: a full disk may only show when the
// written pages reach it.
bool writeWhole(QFile &file, const QByteArray &bytes)
{
    return file.seek(0) && file.write(bytes) == bytes.size() && file.flush() &&
           file.resize(bytes.size()) && ::fsync(file.handle()) == 0;
}

// Other players may hold the same file open, so it keeps its identity:
// the bytes are written over the old ones and the rest cut off.
bool rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray before = file.readAll();
    if (file.error() == QFileDevice::NoError && writeWhole(file, bytes)) {
        file.close();
        return file.error() == QFileDevice::NoError;
    }
    writeWhole(file, before);
    return false;
}

} // namespace

QString playerFameFolder()
{
    // The generic location: the application's own one would be named after
    // organisation and application names that the game does not set.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zibrunki/fame");
}

FameLocation locateFameFile(const QString &installedFile, const QString &playerFolder)
{
    if (const std::optional<FameSaving> saving = savingBesideProgram(installedFile))
        return {installedFile, installedFile, *saving};

    const QString playerFile = QDir(playerFolder).filePath(QFileInfo(installedFile).fileName());
    const bool playerHasOne =
        QFileInfo::exists(playerFile) || startPlayerCopy(installedFile, playerFile);
    return {playerHasOne ? playerFile : installedFile, playerFile,
            FameSaving::ReplaceInPlayerFolder};
}

bool saveFameFile(const FameLocation &location, const QByteArray &bytes)
{
    switch (location.saving) {
    case FameSaving::ReplaceBesideProgram:
        return writeFameFile(location.saveTo, bytes);
    case FameSaving::RewriteInPlace:
        return rewriteInPlace(location.saveTo, bytes);
    case FameSaving::ReplaceInPlayerFolder:
        // Made again if it went away since the opening, or could not be made then.
        return QDir().mkpath(QFileInfo(location.saveTo).path()) &&
               writeFameFile(location.saveTo, bytes);
    }
    return false;
}
