/*
 * Every draw goes through next(), which advances the four state words. between(), unit() and
 * amount() only reshape its 64 bits, so each costs exactly one step of the sequence.
 */
#include "Random.h"

#include <cmath>

namespace erp {

namespace {

// k must lie between 1 and 63, since shifting by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

Random::Random(quint64 seed) {
    std::uint64_t state = seed;
    for (auto& word : m_state)
        word = splitMix(state);
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

qint64 Random::between(qint64 low, qint64 high) {
    Q_ASSERT(low <= high);
    // Both ends count, hence the 1: from 0 to 9 the span is 10.
    const std::uint64_t span = std::uint64_t(high - low) + 1;
    // The modulo bias is below 2^-40 for the small spans used here.
    return low + qint64(next() % span);
}

double Random::unit() {
    // Keeps the top 53 bits, which a double holds exactly, so the result cannot round up to 1.
    return double(next() >> 11) * 0x1.0p-53;
}

double Random::amount(double low, double high, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round((low + unit() * (high - low)) * scale) / scale;
}

} // namespace erp
