#pragma once
#include <functional>

#include "shared/Clock.h"

namespace zorvan {

// A timer of the clock with the Tag the game keeps beside it: a countdown, the next frame number,
// a phase. The Tag is plain state; the timer never changes it.
template <class TagType = int>
class TaggedTimer : public Timer {
public:
    TaggedTimer(Clock& clock, int intervalMs, TagType tag, std::function<void()> onTick = {},
                bool enabled = false)
        : Timer(clock, intervalMs, std::move(onTick), enabled), Tag(tag) {}

    TagType Tag;
};

}  // namespace zorvan
