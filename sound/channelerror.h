// The error a failing channel operation throws; its text is what the error box shows.
#pragma once

#include <stdexcept>

class ChannelError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The audio device went away: thrown once per outage, by the first sound
// that could not play for it. Not the fault of any one sound file.
class SoundDeviceLost : public ChannelError
{
public:
    using ChannelError::ChannelError;
};
