#pragma once

#include "watchlink/WatchFrame.h"
#include "watchlink/WatchProtocol.h"

#include <QByteArrayView>

#include <array>
#include <optional>
#include <vector>

// Joins the values the wearable notifies into frames, in one fixed buffer of
// WatchReceiveBufferSize bytes that never grows. Plain bytes in, a frame or
// the reasons bytes were dropped out; no timers, no Qt objects, so it runs
// the same under a fuzzer as on the link.
class WatchFrameAssembler
{
public:
    struct Result
    {
        // The frame this value completed. Bytes buffered beyond its length
        // leave with it: the wearable sends one frame and waits for the answer.
        std::optional<WatchFrame> frame;
        // Each run of bytes thrown away before a head, and why.
        std::vector<WatchError> dropped;
        // Bytes of the value that did not fit the buffer.
        qsizetype cutBytes = 0;
    };

    Result push(QByteArrayView value);
    // Forgets what is buffered (a new link, or a partial frame gone stale).
    void reset() { m_filled = 0; }
    qsizetype buffered() const { return m_filled; }

private:
    void resynchronise();

    std::array<char, WatchReceiveBufferSize> m_buffer{};
    qsizetype m_filled = 0;
};
