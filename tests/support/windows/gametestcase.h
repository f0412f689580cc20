// A test case of the real windows in which every test function starts on a
// fresh game: a new program folder, the six windows built, the main window
// shown. A test case with more to set up calls init() from its own.
#pragma once

#include "gamefixture.h"

#include <QObject>
#include <QTest>

#include <memory>

class GameTestCase : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<GameFixture> m_game;

protected slots:
    void init()
    {
        m_game = std::make_unique<GameFixture>();
        QVERIFY(m_game->start());
    }
    void cleanup() { m_game.reset(); }
};
