#pragma once

#include <cstdint>
#include <vector>

// One APDU of a card script list: a plain item (from an A0 item) checked
// against one expected status word, or a cycle item (from an A4 item) whose
// table of 3-byte entries (SW1, SW2, next id) steers the run.
enum FM_APDU_KIND : uint8_t {
    FM_APDU_CYCLE = 0,
    FM_APDU_PLAIN = 1,
};

constexpr int kApduChannels = 200;
constexpr int32_t kApduCommandMax = 256;
constexpr int32_t kSwEntryLength = 3;
constexpr int32_t kSwTableMax = 300;

struct FM_APDU_ITEM
{
    uint8_t kind = FM_APDU_PLAIN;
    uint8_t id = 0;
    std::vector<uint8_t> command;
    uint16_t expectedSw = 0;
    std::vector<uint8_t> swTable;
};

// The process-wide queues, one per channel 0-199. Each returns 0 or
// FM_ERR_CHANNEL_RANGE; taking from an empty queue returns FM_ERR_LIST_EMPTY.
int apdu_queue_clear(int channel);
int apdu_queue_push(int channel, const FM_APDU_ITEM &item);
int apdu_queue_count(int channel, int *count);
int apdu_queue_pop(int channel, FM_APDU_ITEM *item);
