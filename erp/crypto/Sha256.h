#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace erp::crypto {

using Digest = std::array<std::uint8_t, 32>;

// SHA-256 (FIPS 180-4), fed incrementally. SQLite has no hash function of its own, and the
// extension cannot use Qt's, so the role password check carries this one.
class Sha256 {
public:
    Sha256();
    void add(const void* data, std::size_t size);
    void add(std::string_view text) { add(text.data(), text.size()); }
    // The digest of everything added; the object is spent afterwards.
    Digest finish();

    static Digest hash(const void* data, std::size_t size);

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_blockSize = 0; // bytes waiting in m_block
    std::uint64_t m_totalBytes = 0;
};

} // namespace erp::crypto
