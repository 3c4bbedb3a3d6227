/*
 * Writes diagnostic dumps to standard error behind a process-wide switch and forwards formatted
 * trace texts to a replaceable hook. The switch is read from the environment once, on first use,
 * and can be changed afterwards. Message dumps walk the items after the 2-byte code and hide
 * password values.
 */
#include "cardclient/core/debug_log.h"

#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/tlv.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>

namespace {

constexpr int32_t kCodeLength = 2;

std::atomic<bool> &enabledFlag()
{
    static std::atomic<bool> flag = [] {
        const char *value = std::getenv("PACELET_CARDCLIENT_DEBUG");
        // Unset, empty or "0" leaves the switch off; any other value turns it on.
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return flag;
}

std::mutex &traceLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void(const std::string &)> &traceHook()
{
    static std::function<void(const std::string &)> hook;
    return hook;
}

void appendHex(std::string &line, std::span<const uint8_t> bytes)
{
    char digits[3];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        line += digits;
    }
}

void writeLine(const char *label, const std::string &text)
{
    std::fprintf(stderr, "[Debug] %s%s\n", label ? label : "", text.c_str());
    std::fflush(stderr);
}

// The items after the code with secret values masked; false when the bytes
// are not a run of whole items.
bool maskedItems(std::span<const uint8_t> items, std::string &line)
{
    size_t at = 0;
    while (at < items.size()) {
        int32_t size = 0;
        std::span<const uint8_t> value;
        // The item at the current position is looked up by its own tag. Any item that cannot be
        // parsed ends the walk, and the caller then drops the whole dump.
        if (tlv_find_view(items.subspan(at), items[at], &value, &size) != 0)
            return false;
        // The header is the item size minus its value size, so the tag and length bytes stay
        // visible and only the value is masked, two asterisks per byte.
        const size_t header = static_cast<size_t>(size) - value.size();
        appendHex(line, items.subspan(at, header));
        if (items[at] == FM_TAG_PASSWORD || items[at] == FM_TAG_PASSWORD_PAIR)
            line.append(value.size() * 2, '*');
        else
            appendHex(line, value);
        at += static_cast<size_t>(size);
    }
    return true;
}

} // namespace

void debug_set_enabled(bool enabled)
{
    enabledFlag() = enabled;
}

bool debug_enabled()
{
    return enabledFlag();
}

void debug_dump(const char *label, const uint8_t *bytes, int32_t count)
{
    if (!debug_enabled())
        return;
    std::string line;
    if (bytes && count > 0)
        appendHex(line, std::span<const uint8_t>(bytes, static_cast<size_t>(count)));
    writeLine(label, line);
}

void debug_dump_msg(const char *label, const uint8_t *bytes, int32_t count)
{
    if (!debug_enabled())
        return;
    std::string line;
    if (bytes && count > 0) {
        const std::span<const uint8_t> message(bytes, static_cast<size_t>(count));
        appendHex(line, message.first(std::min<size_t>(kCodeLength, message.size())));
        if (message.size() > kCodeLength && !maskedItems(message.subspan(kCodeLength), line)) {
            // Appended piece by piece: GCC 12 at -O3 reads `"(" + std::string`
            // and an assign over the hex-filled line as overlapping copies
            // (-Wrestrict).
            std::string size = "(";
            size += std::to_string(count);
            size += " bytes)";
            // The code's hex is dropped with the rest: the line holds only the byte count.
            line.swap(size);
        }
    }
    writeLine(label, line);
}

void trace_set_hook(std::function<void(const std::string &)> hook)
{
    std::lock_guard<std::mutex> locker(traceLock());
    traceHook() = std::move(hook);
}

void trace_log(const char *format, ...)
{
    // The hook runs under the lock, so it must not call trace_log or trace_set_hook, and replacing
    // the hook waits for a running call to end.
    std::lock_guard<std::mutex> locker(traceLock());
    if (!traceHook() || !format)
        return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // Texts longer than 511 characters are cut.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    traceHook()(text);
}
