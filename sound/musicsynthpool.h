// The synthesisers the music plays on. Loading the sound font is the slowest
// thing the game sets up, so the first synthesiser loads in the background,
// and one that is handed back is reset and kept for the next piece of music:
// a new game never loads again.
#pragma once

#include "musicsynth.h"

#include <QString>

#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class MusicSynthPool
{
public:
    // A synthesiser that may still be loading. get() throws ChannelError as
    // MusicSynth::load does.
    using Pending = std::shared_future<std::shared_ptr<MusicSynth>>;

    // The first synthesiser can be taken at once; it starts loading now, or
    // with loadFirst() when the pool is told to wait.
    enum class FirstLoad
    {
        Now,
        WhenAsked
    };
    MusicSynthPool(QString soundFont, int framesPerSecond, FirstLoad firstLoad = FirstLoad::Now);
    ~MusicSynthPool();
    MusicSynthPool(const MusicSynthPool &) = delete;
    MusicSynthPool &operator=(const MusicSynthPool &) = delete;

    // Starts loading the first synthesiser if it has not started yet. Every
    // load runs at the lowest priority, so the windows coming up are not
    // slowed by it.
    void loadFirst();

    // Never waits: a kept synthesiser if there is one, else a new one that
    // starts loading now; once a load has failed and been given back, that
    // failure.
    Pending take();
    // The taker is done with it and no longer renders on it.
    void giveBack(Pending synth);
    // How many synthesisers this pool has loaded or is loading.
    int loadCount() const;

    static bool isReady(const Pending &synth);

private:
    Pending startLoading();
    void loadFirstLocked();

    const QString m_soundFont;
    const int m_framesPerSecond;
    mutable std::mutex m_mutex;
    // The first synthesiser, promised before its loading starts.
    std::promise<std::shared_ptr<MusicSynth>> m_first;
    std::thread m_firstLoader;
    std::vector<Pending> m_kept;
    Pending m_failed; // a load that failed, handed back
    int m_loads = 0;
};
