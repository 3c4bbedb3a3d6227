#pragma once

#include <cstdint>
#include <vector>

// The configuration items that requests carry.

// The company code: the configuration's failure code when it has none, and
// FM_ERR_BAD_ARGUMENT for a code outside 1 to 255 bytes.
int msg_company_code(std::vector<uint8_t> &code);
// The order source byte, or the configuration's failure code.
int msg_order_source(uint8_t &source);
