#pragma once

#include "cardclient/FMData.h"

#include <optional>
#include <string>

// Printed card numbers computed from a card's UID.
class FMCardTools
{
public:
    // The 11-digit printed number: a Luhn check digit over the UID's
    // number, then its five lowest decimal pairs from the lowest up; "" for
    // no data.
    static std::string getSptccFaceIDUid(const FMData &uid);
    // The UID as upper-case hexadecimal; "" for none.
    static std::string getLntFaceNoUid(const std::optional<FMData> &uid);
};
