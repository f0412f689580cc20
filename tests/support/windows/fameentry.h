// A won game handed to the hall of fame and its entry typed, as a player
// does after the last moth, for the tests of where and how tables are saved.
#pragma once

#include "Unit1.h"
#include "Unit4.h"
#include "gamefixture.h"
#include "namefield.h"
#include "typetext.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

// A won game of 99999 points at the level, entered as "Вася"; false when
// no entry was offered.
inline bool winAndEnterName(int level)
{
    menuItem(QStringLiteral("N0%1").arg(level))->trigger(); // a game at the level
    Form1->setEnabled(false);
    topten->offerEntry(level, 99999);
    if (!topten->Edit1->isEnabled())
        return false;
    type(topten->Edit1, QStringLiteral("Вася"));
    QTest::mouseClick(topten->Button2, Qt::LeftButton);
    return true;
}
