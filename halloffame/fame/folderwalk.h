// The one way the hall of fame reaches a folder: from the root down, each
// folder opened from the one before without following a link, every owner
// checked on the way. What a save writes is then reached through the folder
// found here, never by its path again.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Closes the descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor();
    Descriptor(Descriptor &&other) noexcept : m_descriptor(other.m_descriptor)
    {
        other.m_descriptor = -1;
    }
    Descriptor &operator=(Descriptor &&other) noexcept;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_descriptor; }
    bool valid() const { return m_descriptor >= 0; }
    // Hands the descriptor over, to be closed by the caller.
    int release()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return descriptor;
    }

private:
    int m_descriptor;
};

enum class FolderOwners
{
    // Where the game writes: every folder on the way is root's or the
    // player's, so nobody else can swap a part of the way.
    RootOrPlayer,
    // Where the game only reads a shared starting table: any owner, as an
    // installed or shared game folder has.
    Anyone,
};

enum class WalkEnd
{
    Reached,
    Missing, // a folder on the way is not there (and was not to be made)
    Refused, // a folder or link of another user, or no folder, on the way
    Failed,  // the system refused a step
};

// Where a file is, as a walk found it: the folder holding it, open, and the
// file's name there.
struct WalkedFile
{
    WalkEnd end = WalkEnd::Failed;
    Descriptor folder;
    QByteArray folderPath; // the folder as reached, links resolved
    QByteArray name;
    bool throughLink = false; // a link on the way was followed
    QString why; // why the walk stopped, naming the folder: for messages
};

// Walks to the folder of an absolute path's last part, which may be missing.
// A link on the way, or in the last part's place, is followed only when root
// or the player owns it, and the walk goes on from where it leads with the
// same checks. With makeFolders, missing folders are made, 0700; past a link
// only inside a folder that is the player's alone.
WalkedFile walkToFile(const QByteArray &path, FolderOwners owners, bool makeFolders);

// True when nobody but the player can write the open file or folder: the
// player owns it, it has no group or other write bit whatever the group, and
// no ACL grants another user or group anything (a default ACL counts too).
bool nobodyElseWrites(int descriptor);

// Why a folder or file of the player's is not the player's alone, with the
// command that makes it so; empty when it is, or when it is another user's.
QString howToMakeItThePlayersAlone(int descriptor, const QString &path);
