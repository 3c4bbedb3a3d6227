#pragma once

#include "sim/cardplatform/business/SimCardOrders.h"

#include <cstdint>
#include <vector>

// The simulated platform's orders as reply items: the values of a main order
// (0x60, with its business and pay order lists), a business order (0x1A) and
// a pay order (0x63).
namespace SimCardOrderItems {
std::vector<uint8_t> mainOrder(const SimCardOrders::MainOrder &main);
std::vector<uint8_t> businessOrder(const SimCardOrders::MainOrder &main, const SimCardOrders::BusinessOrder &business);
std::vector<uint8_t> payOrder(const SimCardOrders::MainOrder &main, const SimCardOrders::PayOrder &pay);
} // namespace SimCardOrderItems
