// The six real windows of the game in a throw-away program folder, and the
// ways a window test plays them: a game started on a board drawn as a text
// picture, presses where a player's click lands, the error boxes on the screen.
#pragma once

#include "board.h"
#include "testprogramfolder.h"

#include <QList>
#include <QPoint>
#include <QStringList>

#include <memory>

class Channel;
class GameWindows;
class MothGauge;
class PlayfieldControl;
class QAction;
class QLabel;
class QMessageBox;
class SoundOutput;

class GameFixture
{
public:
    // The folder is made first, so a test can change a file before the
    // windows are built (see SoundFixtures::writeTone). leaveOut as for
    // TestProgramFolder.
    explicit GameFixture(const QStringList &leaveOut = {});
    // The windows go first, then every message box left, then the folder.
    ~GameFixture();
    GameFixture(const GameFixture &) = delete;
    GameFixture &operator=(const GameFixture &) = delete;

    // Builds the six windows in their start-up order and shows the main
    // window as the program does; false if it never showed. Error boxes of
    // the start-up (a missing sound, say) stay up for the test to see. The
    // windows play through sound, or else through an output without a
    // device, whose silent voices keep their sounds' real time.
    bool start(SoundOutput *sound = nullptr);

    // A level's fame file in the folder.
    QString famePath(int level) const;
    QByteArray fameBytes(int level) const;

    TestProgramFolder folder;

private:
    std::unique_ptr<SoundOutput> m_silentSound;
    std::unique_ptr<GameWindows> m_windows;
};

// Puts a game on this board in play in the started main window, as a new
// game shows one: score 0, a full gauge for its moths, no step back.
void startOn(const Board &board);
void startOn(const char *picture);

// The centre of a cell's square in playfield pixels, where a click lands.
QPoint centreOf(Cell cell);

// A mouse click on a cell of the main window's playfield.
void clickCell(Cell cell, Qt::MouseButton button = Qt::LeftButton);

// Shows the keyboard cursor on the playfield and brings it to a cell with
// arrow keys typed there; false if it never got there.
bool moveCursorTo(Cell cell);

// A part of a window by its objectName, as a player's tools find it; the
// test stops when there is none.
QObject *partNamed(const QObject *window, const QString &objectName, const QMetaObject &type);
template <typename T> T *partNamed(const QObject *window, const QString &objectName)
{
    return static_cast<T *>(partNamed(window, objectName, T::staticMetaObject));
}

// The main window's parts by their names.
PlayfieldControl *playfield();
MothGauge *gauge();                     // molb
QAction *menuItem(const QString &name); // "N1", "N5001", "N03" ...
Channel *channel(const QString &name);  // "Mplayer", "dier", "musplayer", "back"
QLabel *statusPanel(int panel);         // 0 the score ... 3 the hint

// The top-level window of the game with this objectName ("topten", "rules"
// ...); the test stops when there is none.
QWidget *windowNamed(const QString &objectName);

// The message boxes on the screen with this objectName ("errorBox" for the
// application's error box, "saveFailedBox" ...), oldest first.
QList<QMessageBox *> visibleBoxes(const QString &objectName);
// The one box with this objectName on the screen; none when there is none,
// and none when there are several, as a player should meet one at a time.
QMessageBox *onlyBox(const QString &objectName);
// The texts of the error boxes on the screen.
QStringList errorBoxTexts();
// Closes and deletes every error box the windows have shown.
void closeErrorBoxes();
