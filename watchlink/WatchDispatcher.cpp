/*
 * Keeps handlers in a hash. The key holds the command id in the high 16 bits and, in the low bits,
 * the packet type, or 0x100 for a whole-command handler. dispatch tries the typed key first, then
 * the whole-command key, and logs a frame that neither takes.
 */
#include "watchlink/WatchDispatcher.h"

#include "watchlink/LinkLog.h"

namespace {

// The type of a key that takes the whole command.
constexpr int kAnyType = 0x100;
// Byte [1] of the body, after the version byte, holds the type.
constexpr qsizetype kTypeOffset = 1;
constexpr int kKeyShift = 16;
constexpr quint32 kTypeMask = 0xFFFF;

QString describe(quint32 key)
{
    const int type = int(key & kTypeMask);
    return type == kAnyType ? QStringLiteral("command %1").arg(key >> kKeyShift)
                            : QStringLiteral("command %1 type %2").arg(key >> kKeyShift).arg(type);
}

} // namespace

quint32 WatchDispatcher::key(quint16 commandId, int type)
{
    // Command 10002 with type 2 gives (10002 << 16) | 2. A typed key's type is at most 0xFF, so it
    // never collides with kAnyType.
    return (quint32(commandId) << kKeyShift) | quint32(type);
}

bool WatchDispatcher::on(quint16 commandId, Handler handler)
{
    return add(key(commandId, kAnyType), std::move(handler));
}

bool WatchDispatcher::on(quint16 commandId, quint8 type, Handler handler)
{
    return add(key(commandId, type), std::move(handler));
}

bool WatchDispatcher::add(quint32 key, Handler handler)
{
    if (m_handlers.contains(key)) {
        qWarning("WatchDispatcher: a second handler for %s refused", qPrintable(describe(key)));
        LinkLog::write(QStringLiteral("a second handler for %1 refused").arg(describe(key)));
        return false;
    }
    m_handlers.insert(key, std::move(handler));
    return true;
}

bool WatchDispatcher::dispatch(const WatchFrame &frame) const
{
    const quint16 command = frame.header.commandId;
    // A body needs at least two bytes to hold a type; shorter bodies go straight to the
    // whole-command handler.
    const bool typed = frame.body.size() > kTypeOffset;
    if (typed) {
        const auto handler = m_handlers.constFind(key(command, quint8(frame.body.at(kTypeOffset))));
        if (handler != m_handlers.constEnd()) {
            handler.value()(frame);
            return true;
        }
    }
    // Also reached when a typed body's type has no handler, so a whole-command handler takes the
    // remaining types.
    const auto whole = m_handlers.constFind(key(command, kAnyType));
    if (whole != m_handlers.constEnd()) {
        whole.value()(frame);
        return true;
    }
    LinkLog::write(QStringLiteral("frame of %1 bytes taken by no exchange: %2")
                       .arg(frame.body.size())
                       .arg(describe(key(command, typed ? quint8(frame.body.at(kTypeOffset)) : kAnyType))));
    return false;
}
