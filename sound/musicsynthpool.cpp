// Loads synthesisers on worker threads and keeps the ones handed back.
#include "musicsynthpool.h"

#include "channelerror.h"

#include <chrono>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Every font load only takes a core nothing else wants: the windows coming
// up, a press's sound and the music playing meanwhile go first. On Linux
// each thread has its own niceness.
std::shared_ptr<MusicSynth> loadAtLowestPriority(const QString &soundFont, int framesPerSecond)
{
    constexpr int Lowest = 19;
    setpriority(PRIO_PROCESS, id_t(gettid()), Lowest);
    return MusicSynth::load(soundFont, framesPerSecond);
}

} // namespace

MusicSynthPool::MusicSynthPool(QString soundFont, int framesPerSecond, FirstLoad firstLoad)
    : m_soundFont(std::move(soundFont)), m_framesPerSecond(framesPerSecond)
{
    std::lock_guard lock(m_mutex);
    m_kept.push_back(m_first.get_future().share());
    if (firstLoad == FirstLoad::Now)
        loadFirstLocked();
}

MusicSynthPool::~MusicSynthPool()
{
    if (m_firstLoader.joinable())
        m_firstLoader.join();
}

void MusicSynthPool::loadFirst()
{
    std::lock_guard lock(m_mutex);
    loadFirstLocked();
}

void MusicSynthPool::loadFirstLocked()
{
    if (m_firstLoader.joinable())
        return;
    ++m_loads;
    m_firstLoader = std::thread([this] {
        try {
            m_first.set_value(loadAtLowestPriority(m_soundFont, m_framesPerSecond));
        } catch (...) {
            m_first.set_exception(std::current_exception());
        }
    });
}

MusicSynthPool::Pending MusicSynthPool::startLoading()
{
    ++m_loads;
    return std::async(std::launch::async,
                      [soundFont = m_soundFont, rate = m_framesPerSecond] {
                          return loadAtLowestPriority(soundFont, rate);
                      })
        .share();
}

bool MusicSynthPool::isReady(const Pending &synth)
{
    return synth.valid() && synth.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

MusicSynthPool::Pending MusicSynthPool::take()
{
    std::lock_guard lock(m_mutex);
    if (m_failed.valid())
        return m_failed;
    if (m_kept.empty())
        return startLoading();
    Pending synth = std::move(m_kept.back());
    m_kept.pop_back();
    return synth;
}

void MusicSynthPool::giveBack(Pending synth)
{
    if (!synth.valid())
        return;
    // One still loading has never been played. A font that failed to load
    // fails the same way at every new game: it is not loaded again in this
    // run, and every later taker gets the same failure.
    if (isReady(synth)) {
        try {
            synth.get()->reset();
        } catch (const ChannelError &) {
            std::lock_guard lock(m_mutex);
            m_failed = std::move(synth);
            return;
        }
    }
    std::lock_guard lock(m_mutex);
    m_kept.push_back(std::move(synth));
}

int MusicSynthPool::loadCount() const
{
    std::lock_guard lock(m_mutex);
    return m_loads;
}
