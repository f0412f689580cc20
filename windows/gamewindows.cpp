#include "gamewindows.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit7.h"
#include "errorbox.h"
#include "soundoutput.h"

namespace {

// A sound the device refuses is silent and the handler that asked for it
// goes on to its end; the outage is told once, after that handler.
QMetaObject::Connection showOutagesInTheErrorBox(SoundOutput &sound)
{
    return QObject::connect(
        &sound, &SoundOutput::outageBegan, &sound,
        [](const QString &report) { showErrorBox(report); }, Qt::QueuedConnection);
}

} // namespace

// A window built earlier than one it talks to is handed that one once both
// are there.
GameWindows::GameWindows(SoundOutput &sound)
    : m_outageBox(showOutagesInTheErrorBox(sound)), m_form1(std::make_unique<TForm1>(sound)),
      m_form2x(std::make_unique<Tform2x>(*m_form1)),
      m_gover(std::make_unique<Tgover>(sound, *m_form1, *m_form2x)),
      m_topten(std::make_unique<Ttopten>(m_form1->game().level(), m_form1.get())),
      m_rules(std::make_unique<Trules>(m_form1.get())),
      m_aboutbox1(std::make_unique<Taboutbox1>(m_form1.get()))
{
    m_form1->setSecondaryWindows({m_form2x.get(), m_gover.get(), m_topten.get(), m_rules.get(),
                                  m_aboutbox1.get()});
    m_form2x->setGameOverWindow(m_gover.get());
}

// The windows go in reverse order of building, the main window last, since
// the others may still look at the game state it holds. Nobody is left
// holding a window that has gone.
GameWindows::~GameWindows()
{
    QObject::disconnect(m_outageBox);
    m_form1->setSecondaryWindows({});
    m_form2x->setGameOverWindow(nullptr);
}
