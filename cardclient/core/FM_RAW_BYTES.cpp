#include "cardclient/core/FM_RAW_BYTES.h"

void FM_RAW_BYTES::clear()
{
    array.clear();
    array.shrink_to_fit();
}

void FM_RAW_BYTES::copyFrom(const FM_BYTES &bytes)
{
    array.assign(bytes.bytes().begin(), bytes.bytes().end());
}
