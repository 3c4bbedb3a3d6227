#pragma once

#include <cstdint>
#include <vector>

// Bytes held by a value object: an order number, a SEID, a card number.
using FMData = std::vector<uint8_t>;
