// The six windows of the game, built once in their fixed order and kept for
// the whole run. Each window is handed the others it talks to; the design's
// one-instance globals (Form1, form2x, ...) still name them, but no window
// finds another through them.
#pragma once

#include <QMetaObject>

#include <memory>

class TForm1;
class Tform2x;
class Tgover;
class Ttopten;
class Trules;
class Taboutbox1;
class SoundOutput;

class GameWindows
{
public:
    // Throws when a window cannot be built (a sound that must be there is
    // not). The windows' sounds play through sound, which outlives them.
    explicit GameWindows(SoundOutput &sound);
    ~GameWindows();

    GameWindows(const GameWindows &) = delete;
    GameWindows &operator=(const GameWindows &) = delete;

    // The window start-up shows.
    TForm1 &mainWindow() const { return *m_form1; }

private:
    // Made first: the main window's creation already plays the music, and a
    // device that is not there must be told of.
    QMetaObject::Connection m_outageBox;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<Tform2x> m_form2x;
    std::unique_ptr<Tgover> m_gover;
    std::unique_ptr<Ttopten> m_topten;
    std::unique_ptr<Trules> m_rules;
    std::unique_ptr<Taboutbox1> m_aboutbox1;
};
