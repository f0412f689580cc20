// Loads synthesisers on worker threads and keeps the ones handed back.
#include "musicsynthpool.h"

#include "channelerror.h"

#include <chrono>

#include <sys/resource.h>
#include <unistd.h>

MusicSynthPool::MusicSynthPool(QString soundFont, int framesPerSecond, FirstLoad firstLoad)
    : m_soundFont(std::move(soundFont)), m_framesPerSecond(framesPerSecond)
{
    std::lock_guard lock(m_mutex);
    m_kept.push_back(m_first.get_future().share());
    if (firstLoad == FirstLoad::Now)
        loadFirstLocked(false);
}

MusicSynthPool::~MusicSynthPool()
{
    if (m_firstLoader.joinable())
        m_firstLoader.join();
}

void MusicSynthPool::loadFirst()
{
    std::lock_guard lock(m_mutex);
    loadFirstLocked(true);
}

void MusicSynthPool::loadFirstLocked(bool politely)
{
    if (m_firstLoader.joinable())
        return;
    ++m_loads;
    m_firstLoader = std::thread([this, politely] {
        // On Linux each thread has its own niceness.
        constexpr int Lowest = 19;
        if (politely)
            setpriority(PRIO_PROCESS, id_t(gettid()), Lowest);
        try {
            m_first.set_value(MusicSynth::load(m_soundFont, m_framesPerSecond));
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
                          return std::shared_ptr<MusicSynth>(MusicSynth::load(soundFont, rate));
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
