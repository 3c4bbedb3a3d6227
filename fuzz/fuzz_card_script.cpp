// Feeds arbitrary bytes to the card script runner as the script after a
// 90 01 status. The card's answers come from the input too: the first byte
// says how many of the following bytes are status words the card gives in
// turn; the rest is the script. Checks that the answer is one whole item
// run.
#include "FuzzRequire.h"

#include "cardclient/core/CScriptHandle.h"
#include "cardclient/core/FM_READER.h"
#include "cardclient/core/tlv.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t answers = std::min<size_t>(data[0] & 0x1F, (size - 1) / 2);
    const std::vector<uint8_t> words(data + 1, data + 1 + 2 * answers);
    size_t turn = 0;
    reader_set_transmit_callback([&](int, const uint8_t *, int *responseLength, uint8_t *response) {
        if (words.empty())
            return 1;
        response[0] = words[(2 * turn) % words.size()];
        response[1] = words[(2 * turn + 1) % words.size()];
        ++turn;
        *responseLength = 2;
        return 0;
    });
    const std::vector<uint8_t> script(data + 1 + 2 * answers, data + size);
    FM_READER reader;
    CScriptHandle handle;
    handle.channel = 3;
    FM_BYTES answer;
    if (handle.ExecuteScript(&reader, FM_BYTES(script), answer) != 0)
        return 0;
    const std::span<const uint8_t> bytes = answer.bytes();
    require(bytes.size() >= 2 && bytes[0] == 0x90 && bytes[1] == 0x01);
    for (std::span<const uint8_t> rest = bytes.subspan(2); !rest.empty();) {
        int32_t itemSize = 0;
        require(tlv_find_view(rest, rest[0], nullptr, &itemSize) == 0);
        rest = rest.subspan(static_cast<size_t>(itemSize));
    }
    return 0;
}
