#pragma once

#include <cstdint>
#include <vector>

// A list of order records with the room its caller chose. Items are made as
// the reply fills them, so a large room costs nothing until used; a reply
// with more items than the room fails with FM_ERR_LIST_FULL.
template <class Item>
struct FM_ORDER_LIST
{
    explicit FM_ORDER_LIST(int32_t capacity)
        : capacity(capacity)
    {
    }

    std::vector<Item> items;
    int32_t capacity = 0;

    int32_t count() const { return static_cast<int32_t>(items.size()); }
    bool full() const { return count() >= capacity; }
};
