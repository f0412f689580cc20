// The error a failing channel operation throws; its text is what the error box shows.
#pragma once

#include <stdexcept>

class ChannelError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

