/*
 * Opens the game's real windows in the test process with a given or a default sound output, and
 * lets tests reach their controls by object name. The free functions start from the global Form1,
 * so start() must have run first. Most lookups go through partNamed(), which ends the process when
 * a control is missing, so a renamed control shows up as a clear message and not as a null pointer
 * further on. Clicks and keys are sent to the playfield as a player's would be.
 */
#include "gamefixture.h"

#include "Unit1.h"
#include "boardpicture.h"
#include "channel.h"
#include "files.h"
#include "gamewindows.h"
#include "mothgauge.h"
#include "playfield.h"
#include "soundoutput.h"
#include "windowframe.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

GameFixture::GameFixture(const QStringList &leaveOut) : folder(leaveOut) {}

GameFixture::~GameFixture()
{
    // The windows go first, while the sound output they were built with still exists as a member.
    // Message boxes left over are then deleted, so that a later test does not find them.
    m_windows.reset();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(widget))
            delete widget;
}

bool GameFixture::start(SoundOutput *sound)
{
    // Without a sound from the caller one is made with null arguments and kept in a member,
    // because the windows need it beyond this call. An output passed in stays the caller's and is
    // not deleted here.
    if (!sound) {
        m_silentSound = std::make_unique<SoundOutput>(nullptr, nullptr);
        sound = m_silentSound.get();
    }
    m_windows = std::make_unique<GameWindows>(*sound);
    m_windows->mainWindow().windowFrame().showWindow();
    return QTest::qWaitForWindowExposed(&m_windows->mainWindow());
}

QString GameFixture::famePath(int level) const
{
    return folder.filePath(QStringLiteral("fame/fame%1").arg(level));
}

QByteArray GameFixture::fameBytes(int level) const
{
    return fileBytes(famePath(level));
}

void startOn(const Board &board)
{
    Form1->startOn(board);
}

void startOn(const char *picture)
{
    startOn(boardPicture(picture));
}

QPoint centreOf(Cell cell)
{
    return PlayfieldControl::cellSquare(cell).center();
}

void clickCell(Cell cell, Qt::MouseButton button)
{
    QTest::mouseClick(playfield(), button, {}, centreOf(cell));
}

bool moveCursorTo(Cell cell)
{
    PlayfieldControl *board = playfield();
    // Without this key press the first Right or Down below would be spent on showing the cursor,
    // and the loop's count would be one step short.
    if (!board->cursorShown())
        QTest::keyClick(board, Qt::Key_Up); // the first arrow only shows it
    // Going only right and down relies on the cursor wrapping at the edges. Columns and Rows bound
    // the key presses, so a cursor that is stuck gives false and not an endless loop.
    for (int step = 0; step < Columns && board->cursorCell().c != cell.c; ++step)
        QTest::keyClick(board, Qt::Key_Right);
    for (int step = 0; step < Rows && board->cursorCell().r != cell.r; ++step)
        QTest::keyClick(board, Qt::Key_Down);
    return board->cursorShown() && board->cursorCell() == cell;
}

QObject *partNamed(const QObject *window, const QString &objectName, const QMetaObject &type)
{
    if (!window)
        qFatal("no window to find %s in", qPrintable(objectName));
    // Searches the whole tree below the window, not just its direct children. The name alone does
    // not decide: a part of another type is passed over, and cast() also accepts classes derived
    // from the wanted one.
    for (QObject *part : window->findChildren<QObject *>(objectName))
        if (type.cast(part))
            return part;
    qFatal("%s has no %s named %s", qPrintable(window->objectName()), type.className(),
           qPrintable(objectName));
}

PlayfieldControl *playfield()
{
    return partNamed<PlayfieldControl>(Form1, QStringLiteral("Playfield"));
}

MothGauge *gauge()
{
    return partNamed<MothGauge>(Form1, QStringLiteral("molb"));
}

QAction *menuItem(const QString &name)
{
    return partNamed<QAction>(Form1, name);
}

Channel *channel(const QString &name)
{
    return partNamed<Channel>(Form1, name);
}

QLabel *statusPanel(int panel)
{
    // The panel number is part of the object name: 1 looks for "sbarPanel1". A number without a
    // label ends the process in partNamed().
    return partNamed<QLabel>(Form1, QStringLiteral("sbarPanel%1").arg(panel));
}

QWidget *windowNamed(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName)
            return widget;
    qFatal("no window %s", qPrintable(objectName));
}

QList<QMessageBox *> visibleBoxes(const QString &objectName)
{
    QList<QMessageBox *> boxes;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        // The object name tells the kinds of box apart, and a box that is closed but not yet
        // deleted is left out by isVisible().
        if (box && box->isVisible() && box->objectName() == objectName)
            boxes.append(box);
    }
    return boxes;
}

QMessageBox *onlyBox(const QString &objectName)
{
    const QList<QMessageBox *> boxes = visibleBoxes(objectName);
    // A test that expects one box gets null when a second one is open too, so a doubled message
    // does not pass unnoticed.
    return boxes.size() == 1 ? boxes.front() : nullptr;
}

QStringList errorBoxTexts()
{
    QStringList texts;
    for (const QMessageBox *box : visibleBoxes(QStringLiteral("errorBox")))
        texts.append(box->text());
    return texts;
}

void closeErrorBoxes()
{
    // Deletes at once, without a button being pressed, so pointers from visibleBoxes() or
    // onlyBox() to an error box must not be used afterwards.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(widget) &&
            widget->objectName() == QLatin1String("errorBox"))
            delete widget;
}
