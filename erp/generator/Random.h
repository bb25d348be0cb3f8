#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace erp {

// The demo data's only source of chance: xoshiro256** seeded through SplitMix64. Unlike the
// standard library's distributions, its results are the same on every platform and compiler,
// so a seed always gives the same database.
class Random {
public:
    explicit Random(quint64 seed);

    std::uint64_t next();
    // Uniform in [low, high], both included.
    qint64 between(qint64 low, qint64 high);
    // Uniform in [0, 1).
    double unit();
    // True with the given probability.
    bool chance(double probability) { return unit() < probability; }
    // Money or quantity in [low, high] rounded to the given decimals.
    double amount(double low, double high, int decimals);

    template <typename T> const T& pick(std::span<const T> items) {
        return items[static_cast<std::size_t>(between(0, qint64(items.size()) - 1))];
    }
    template <typename T, std::size_t N> const T& pick(const std::array<T, N>& items) {
        return pick(std::span<const T>(items));
    }
    template <typename T> const T& pick(const std::vector<T>& items) {
        return pick(std::span<const T>(items));
    }

private:
    std::array<std::uint64_t, 4> m_state;
};

} // namespace erp
