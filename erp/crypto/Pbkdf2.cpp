/*
 * Stretches a password into key bytes by chaining keyed hashes, and compares byte strings without
 * stopping early. HmacKey derives its two pads once per key, so the derivation loop, which calls
 * mac for every round of every block, does not repeat the key setup. hmacSha256 uses the same
 * class for a single message, and no state outlives a call.
 */
#include "Pbkdf2.h"

#include <algorithm>

namespace erp::crypto {

namespace {

// The inner and outer pads of HMAC, ready to be fed before each message.
class HmacKey {
public:
    explicit HmacKey(std::string_view key) {
        std::array<std::uint8_t, 64> block{};
        // A key over 64 bytes is replaced by its 32-byte digest; bytes that neither copy reaches
        // stay zero.
        if (key.size() > block.size()) {
            const Digest digest = Sha256::hash(key.data(), key.size());
            std::copy(digest.begin(), digest.end(), block.begin());
        } else {
            std::copy(key.begin(), key.end(), block.begin());
        }
        for (std::size_t i = 0; i < block.size(); ++i) {
            m_inner[i] = block[i] ^ 0x36;
            m_outer[i] = block[i] ^ 0x5c;
        }
    }

    Digest mac(const void* message, std::size_t size) const {
        Sha256 inner;
        inner.add(m_inner.data(), m_inner.size());
        inner.add(message, size);
        const Digest innerDigest = inner.finish();
        Sha256 outer;
        outer.add(m_outer.data(), m_outer.size());
        outer.add(innerDigest.data(), innerDigest.size());
        return outer.finish();
    }

private:
    std::array<std::uint8_t, 64> m_inner;
    std::array<std::uint8_t, 64> m_outer;
};

} // namespace

Digest hmacSha256(std::string_view key, std::string_view message) {
    return HmacKey(key).mac(message.data(), message.size());
}

std::vector<std::uint8_t> pbkdf2HmacSha256(std::string_view password, std::string_view salt,
                                           int iterations, std::size_t keyLength) {
    const HmacKey key(password);
    std::vector<std::uint8_t> derived;
    derived.reserve(keyLength);
    // Blocks count from 1 and the last one is cut to fit: for keyLength 40, block 1 gives 32 bytes
    // and block 2 gives 8.
    for (std::uint32_t blockIndex = 1; derived.size() < keyLength; ++blockIndex) {
        std::vector<std::uint8_t> first(salt.begin(), salt.end());
        // The index follows the salt with its high byte first, so block 1 appends 00 00 00 01.
        for (int shift = 24; shift >= 0; shift -= 8)
            first.push_back(static_cast<std::uint8_t>(blockIndex >> shift));
        Digest u = key.mac(first.data(), first.size());
        Digest block = u;
        // The mac above is round one, so an iteration count of 1 skips this loop.
        for (int i = 1; i < iterations; ++i) {
            u = key.mac(u.data(), u.size());
            for (std::size_t b = 0; b < block.size(); ++b)
                block[b] ^= u[b];
        }
        const std::size_t take = std::min(block.size(), keyLength - derived.size());
        derived.insert(derived.end(), block.begin(), block.begin() + take);
    }
    return derived;
}

bool constantTimeEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < size; ++i)
        difference |= a[i] ^ b[i];
    return difference == 0;
}

} // namespace erp::crypto
