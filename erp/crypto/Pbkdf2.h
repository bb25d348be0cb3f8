#pragma once

#include "Sha256.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace erp::crypto {

// HMAC-SHA-256 (RFC 2104) of a message under a key.
Digest hmacSha256(std::string_view key, std::string_view message);

// PBKDF2 (RFC 8018) with HMAC-SHA-256: derives keyLength bytes from a password and a salt.
// The iteration count makes each guess at a stored role password cost that many hashes.
std::vector<std::uint8_t> pbkdf2HmacSha256(std::string_view password, std::string_view salt,
                                           int iterations, std::size_t keyLength);

// Equality of two byte strings in a time that does not depend on where they differ.
bool constantTimeEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t size);

} // namespace erp::crypto
