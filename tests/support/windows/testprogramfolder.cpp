#include "testprogramfolder.h"

#include "soundfiles.h"

#include <QFile>

namespace {

constexpr int ShortEffectMs = 20;

void copyFolder(const QString &from, const QString &to, const QStringList &leaveOut)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files)) {
        const QString relative = QDir(from).dirName() + u'/' + name;
        if (!leaveOut.contains(relative))
            QFile::copy(source.filePath(name), to + u'/' + name);
    }
}

} // namespace

TestProgramFolder::TestProgramFolder(const QStringList &leaveOut) : m_previous(QDir::currentPath())
{
    // A test run as another user gets a copy of the assets it can reach.
    const QString copies = qEnvironmentVariable("ZIB_TEST_COPIES");
    const QString assets =
        copies.isEmpty() ? QStringLiteral(ZIB_ASSETS_DIR) : copies + QStringLiteral("/assets");
    copyFolder(assets + QStringLiteral("/snd"), m_dir.filePath(QStringLiteral("snd")), leaveOut);
    // The music's font is made by the build, not kept with the other sounds.
    if (!leaveOut.contains(QStringLiteral("snd/music.sf2")))
        QFile::copy(SoundFixtures::musicFont(), m_dir.filePath(QStringLiteral("snd/music.sf2")));
    for (const QString &effect : {QStringLiteral("snd/Tear.wav"), QStringLiteral("snd/Die.wav"),
                                  QStringLiteral("snd/back.wav")})
        if (!leaveOut.contains(effect))
            SoundFixtures::writeTone(m_dir.filePath(effect), ShortEffectMs);
    copyFolder(assets + QStringLiteral("/fame"), m_dir.filePath(QStringLiteral("fame")), leaveOut);
    // The copies of the fame files must be writable even if the sources are not.
    const QDir fame(m_dir.filePath(QStringLiteral("fame")));
    for (const QString &name : fame.entryList(QDir::Files))
        QFile(fame.filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QDir::setCurrent(m_dir.path());
}

TestProgramFolder::~TestProgramFolder()
{
    QDir::setCurrent(m_previous);
}
