#include "randomsource.h"

#include <chrono>
#include <random>

namespace tessellux {

namespace {

std::function<double()>& scriptedSource()
{
    static std::function<double()> source;
    return source;
}

double clockSeededFraction()
{
    static std::mt19937 generator(
        std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    constexpr std::uint32_t steps = 1u << 20;
    return double(generator() >> 12) / steps;
}

}  // namespace

double randomFraction()
{
    if (scriptedSource()) return scriptedSource()();
    return clockSeededFraction();
}

void setRandomSource(std::function<double()> source) { scriptedSource() = std::move(source); }

}  // namespace tessellux
