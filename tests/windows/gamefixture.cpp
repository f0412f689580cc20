/*
 * Runs the real windows for a test and clears them away afterwards. A test may change files in the
 * folder first, then calls start(), which builds the windows and waits until the main one is
 * exposed. The destructor removes the windows and then their error boxes, while the folder still
 * exists.
 */
#include "gamefixture.h"

#include "Unit1.h"
#include "gamewindows.h"
#include "windowplacement.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QtEndian>

#include <cmath>

GameFixture::GameFixture(const QStringList &leaveOut) : folder(leaveOut) {}

GameFixture::~GameFixture()
{
    m_windows.reset();
    closeErrorBoxes();
}

void GameFixture::start()
{
    m_windows = std::make_unique<GameWindows>();
    closeErrorBoxes();
    showWindow(Form1);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void closeErrorBoxes()
{
    // topLevelWidgets() hands back a list of its own, so deleting a box does not disturb the loop.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(widget) &&
            widget->objectName() == QLatin1String("errorBox"))
            delete widget;
}

void writeTone(const QString &path, int milliseconds)
{
    constexpr int Rate = 22050;
    const int samples = Rate * milliseconds / 1000;
    auto le32 = [](quint32 v) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(v, bytes.data());
        return bytes;
    };
    auto le16 = [](quint16 v) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(v, bytes.data());
        return bytes;
    };
    QByteArray data;
    for (int k = 0; k < samples; ++k)
        data += le16(quint16(qint16(2000 * std::sin(k * 2 * 3.14159265 * 440 / Rate))));
    // For 20 ms there are 441 samples, 882 bytes of data, and a RIFF length of 918: the data and
    // the 36 header bytes that follow the length field.
    QByteArray wav = "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
                     le32(Rate) + le32(Rate * 2) + le16(2) + le16(16) + "data" + le32(data.size()) +
                     data;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
        qFatal("cannot write %s", qPrintable(path));
}
