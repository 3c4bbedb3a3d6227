#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The core's diagnostics. Hexadecimal dumps go to the standard error stream,
// each line "[Debug] " + label + bytes, only while the debug switch is on
// (off by default; PACELET_CARDCLIENT_DEBUG=1 in the environment turns it on).
void debug_set_enabled(bool enabled);
bool debug_enabled();
void debug_dump(const char *label, const uint8_t *bytes, int32_t count);
// A message or reply (2 code bytes and items): passwords and password pairs
// are shown as asterisks; bytes that are not items are counted, not shown.
void debug_dump_msg(const char *label, const uint8_t *bytes, int32_t count);

// Trace texts go to a hook that does nothing until one is set.
void trace_set_hook(std::function<void(const std::string &)> hook);
void trace_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
