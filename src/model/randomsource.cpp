/*
 * Seeds the random generator from the clock and installs or removes a script in its place.
 */
#include "randomsource.h"

#include <chrono>

namespace tessellux {

void detail::seedRandomFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    // Zero means not yet seeded, so the low bit is forced on.
    randomState = std::uint64_t(now) | 1u;
}

void useScriptedRandom(const std::function<double()>* script) { detail::scriptedRandom = script; }

}  // namespace tessellux
