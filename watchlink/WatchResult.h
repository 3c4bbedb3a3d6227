#pragma once

#include "watchlink/WatchError.h"

#include <optional>
#include <utility>

// A parsed value or the reason there is none. Parsers and the builders that
// can fail return it instead of throwing; test ok() before value().
template <typename T>
class WatchResult
{
public:
    WatchResult(T value) : m_value(std::move(value)) {}
    WatchResult(WatchError error) : m_error(error) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T *operator->() const { return &*m_value; }

    // WatchError::None when ok().
    WatchError error() const { return m_error; }
    QString errorText() const { return watchErrorText(m_error); }

private:
    std::optional<T> m_value;
    WatchError m_error = WatchError::None;
};
