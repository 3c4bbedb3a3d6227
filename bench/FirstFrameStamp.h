#pragma once

// The line a start-up probe prints when its first frame is done: this
// prefix, then the moment as nanoseconds of the steady clock.
namespace FirstFrameStamp {
inline constexpr char kPrefix[] = "first-frame-ns ";
} // namespace FirstFrameStamp
