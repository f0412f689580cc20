// The hall of fame's controls, found by their names as a player's tools find
// them, and a won game handed to it with its entry typed, as a player does
// after the last moth.
#pragma once

#include "Unit1.h"
#include "Unit4.h"
#include "gamefixture.h"
#include "namefield.h"
#include "typetext.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

inline NameField *fameNameField()
{
    return partNamed<NameField>(topten, QStringLiteral("Edit1"));
}
inline QPushButton *fameOkButton()
{
    return partNamed<QPushButton>(topten, QStringLiteral("Button2"));
}
inline QPushButton *fameCloseButton()
{
    return partNamed<QPushButton>(topten, QStringLiteral("Button1"));
}
// "Memo1" (the places), "names" or "points".
inline QPlainTextEdit *fameColumn(const QString &name)
{
    return partNamed<QPlainTextEdit>(topten, name);
}
// "levno" (the level's caption), "StaticText1" or "StaticText2".
inline QLabel *fameLabel(const QString &name)
{
    return partNamed<QLabel>(topten, name);
}

// A won game of 99999 points at the level, entered as "Вася"; false when
// no entry was offered.
inline bool winAndEnterName(int level)
{
    menuItem(QStringLiteral("N0%1").arg(level))->trigger(); // a game at the level
    Form1->setEnabled(false);
    topten->offerEntry(level, 99999);
    if (!fameNameField()->isEnabled())
        return false;
    type(fameNameField(), QStringLiteral("Вася"));
    QTest::mouseClick(fameOkButton(), Qt::LeftButton);
    return true;
}
