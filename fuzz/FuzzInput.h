#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

// Reads a fuzzer's bytes as a sequence of small choices and texts; past the end every
// read gives zeros or empty text, so any input is a valid program.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size) {}

    bool atEnd() const { return m_pos >= m_size; }

    uint8_t byte() { return atEnd() ? 0 : m_data[m_pos++]; }

    // A value in [0, count).
    unsigned choice(unsigned count) { return count == 0 ? 0 : byte() % count; }

    template <typename T> T raw() {
        T value{};
        const size_t n = std::min(sizeof(T), m_size - std::min(m_pos, m_size));
        std::memcpy(&value, m_data + m_pos, n);
        m_pos += n;
        return value;
    }

    // Bytes up to the next NUL (or the end), the NUL consumed.
    QByteArray bytesToNul() {
        const size_t start = std::min(m_pos, m_size);
        size_t end = start;
        while (end < m_size && m_data[end] != 0)
            ++end;
        m_pos = end + 1;
        return QByteArray(reinterpret_cast<const char*>(m_data + start), qsizetype(end - start));
    }

    QString textToNul() { return QString::fromUtf8(bytesToNul()); }

    // What is left, as UTF-8 text.
    QString rest() {
        const size_t start = std::min(m_pos, m_size);
        m_pos = m_size;
        return QString::fromUtf8(reinterpret_cast<const char*>(m_data + start),
                                 qsizetype(m_size - start));
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A property that does not hold: report it and stop, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, const QString& detail = QString()) {
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

inline void require(bool condition, const char* what, const QString& detail = QString()) {
    if (!condition)
        fail(what, detail);
}

} // namespace fuzz
