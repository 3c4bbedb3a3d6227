#pragma once

#include "cardclient/FMBusinessException.h"

#include <cstdint>
#include <functional>

// The error id of the FMBusinessException a call raises, or 0 when it raises none.
inline int32_t raisedErrorId(const std::function<void()> &call)
{
    try {
        call();
    } catch (const FMBusinessException &e) {
        return e.errorId();
    }
    return 0;
}
