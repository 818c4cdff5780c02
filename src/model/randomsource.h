#pragma once

#include <cstdint>
#include <functional>

namespace tessellux {

namespace detail {
inline const std::function<double()>* scriptedRandom = nullptr;
inline std::uint64_t randomState = 0;
void seedRandomFromClock();
}  // namespace detail

// A uniform fraction in [0, 1) in steps of 2^-20, from a generator seeded by the clock on
// first use. Autoweave draws thousands in one press, so the usual path stays inline: one test
// of a pointer, then one splitmix step.
inline double randomFraction()
{
    if (detail::scriptedRandom) [[unlikely]]
        return (*detail::scriptedRandom)();
    if (detail::randomState == 0) [[unlikely]]
        detail::seedRandomFromClock();
    // splitmix64: one multiply-xorshift step per draw; its top 20 bits make the fraction.
    std::uint64_t z = (detail::randomState += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    z ^= z >> 31;
    constexpr double step = 1.0 / (1u << 20);
    return double(z >> 44) * step;
}

// The generator stays here, below every layer that knows Qt; which sequence replaces it is
// one of the program's services (platform/services.h), and only installing those calls this.
// The script is not owned and must outlive its use; nullptr brings the generator back.
void useScriptedRandom(const std::function<double()>* script);

}  // namespace tessellux
