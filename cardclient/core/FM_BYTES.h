#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The byte buffer every layer of the core passes: an owned copy of its bytes.
class FM_BYTES
{
public:
    FM_BYTES() = default;
    explicit FM_BYTES(std::span<const uint8_t> bytes);
    FM_BYTES(const FM_BYTES &other) = default;
    FM_BYTES &operator=(const FM_BYTES &other) = default;
    virtual ~FM_BYTES() = default;

    // Replaces the content with a copy of at least one byte and returns 1;
    // an empty or missing range keeps the previous content and returns 0
    // (use clear() to empty the buffer).
    int assign(const uint8_t *bytes, int32_t length);
    void clear();

    // No bytes when empty.
    const uint8_t *data() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    int32_t length() const { return static_cast<int32_t>(m_bytes.size()); }
    std::span<const uint8_t> bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};
