/*
 * Builds the game's real windows inside the test process and drives them as a player would, with
 * mouse clicks and key presses, or sets a board directly. The free functions work on the global
 * Form1, so start() has to come before them. Message boxes are looked up among the application's
 * top-level widgets by object name, since no pointer to them is kept here.
 */
#include "gamefixture.h"

#include "Unit1.h"
#include "boardpicture.h"
#include "files.h"
#include "gamewindows.h"
#include "mothgauge.h"
#include "playfield.h"
#include "windowplacement.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

GameFixture::GameFixture(const QStringList &leaveOut) : folder(leaveOut) {}

GameFixture::~GameFixture()
{
    m_windows.reset();
    // Boxes that outlived the windows would otherwise turn up in the next test's searches.
    // topLevelWidgets() returns its own list, so deleting a widget does not disturb the loop.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(widget))
            delete widget;
}

bool GameFixture::start()
{
    m_windows = std::make_unique<GameWindows>();
    showWindow(Form1);
    return QTest::qWaitForWindowExposed(Form1);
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
    Form1->game.startFrom(board);
    Form1->Playfield->RedrawBoard(board);
    // The gauge starts full: its maximum and its value are both the board's moth count.
    Form1->molb->setMaximum(board.mothCount());
    Form1->molb->setValue(board.mothCount());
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
    QTest::mouseClick(Form1->Playfield, button, {}, centreOf(cell));
}

bool moveCursorTo(Cell cell)
{
    PlayfieldControl *playfield = Form1->Playfield;
    if (!playfield->cursorShown())
        QTest::keyClick(playfield, Qt::Key_Up); // the first arrow only shows it
    // Only Right and Down are pressed, so a cell to the left or above is reached only by the
    // cursor wrapping round the edge. The step limit ends the loop if it never arrives, and the
    // comparison at the end then gives false.
    for (int step = 0; step < Columns && playfield->cursorCell().c != cell.c; ++step)
        QTest::keyClick(playfield, Qt::Key_Right);
    for (int step = 0; step < Rows && playfield->cursorCell().r != cell.r; ++step)
        QTest::keyClick(playfield, Qt::Key_Down);
    return playfield->cursorShown() && playfield->cursorCell() == cell;
}

QWidget *windowNamed(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName)
            return widget;
    // qFatal() ends the process, so callers never get a null pointer.
    qFatal("no window %s", qPrintable(objectName));
}

QList<QMessageBox *> visibleBoxes(const QString &objectName)
{
    QList<QMessageBox *> boxes;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible() && box->objectName() == objectName)
            boxes.append(box);
    }
    return boxes;
}

QMessageBox *onlyBox(const QString &objectName)
{
    const QList<QMessageBox *> boxes = visibleBoxes(objectName);
    // Null stands both for no box and for several.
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
    // Hidden boxes go as well, unlike in errorBoxTexts(), which reads only visible ones.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(widget) &&
            widget->objectName() == QLatin1String("errorBox"))
            delete widget;
}
