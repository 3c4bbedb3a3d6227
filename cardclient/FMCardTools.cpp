/*
 * Derives printed card numbers from a UID: a decimal number led by a Luhn check digit for one card
 * type, and plain hexadecimal for the other.
 */
#include "cardclient/FMCardTools.h"

#include "cardclient/FMBytes.h"

#include <cstdio>

std::string FMCardTools::getSptccFaceIDUid(const FMData &uid)
{
    if (uid.empty())
        return {};
    uint64_t number = uint64_t(FMBytes::toLongBytes(uid));
    int sum = 0;
    bool doubled = true; // the least significant digit is doubled
    // For UID bytes 01 02 (258), the digits 8, 5, 2, with 8 and 2 doubled, sum to 7 + 5 + 4 = 16,
    // so the check digit is 4.
    for (uint64_t rest = number; rest > 0; rest /= 10, doubled = !doubled) {
        int digit = int(rest % 10);
        if (doubled) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
    }
    std::string text(1, char('0' + (10 - sum % 10) % 10));
    // Pairs go lowest first, so 258 yields "4" "58" "02" "00" "00" "00".
    for (int pair = 0; pair < 5; ++pair, number /= 100) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02u", unsigned(number % 100));
        text += digits;
    }
    return text;
}

std::string FMCardTools::getLntFaceNoUid(const std::optional<FMData> &uid)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    if (uid) {
        for (uint8_t byte : *uid) {
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        }
    }
    return text;
}
