#include "watchlink/WatchDispatcher.h"

namespace {

// The type of a key that takes the whole command.
constexpr int kAnyType = 0x100;
constexpr qsizetype kTypeOffset = 1;

} // namespace

quint32 WatchDispatcher::key(quint16 commandId, int type)
{
    return (quint32(commandId) << 16) | quint32(type);
}

void WatchDispatcher::on(quint16 commandId, Handler handler)
{
    m_handlers.insert(key(commandId, kAnyType), std::move(handler));
}

void WatchDispatcher::on(quint16 commandId, quint8 type, Handler handler)
{
    m_handlers.insert(key(commandId, type), std::move(handler));
}

bool WatchDispatcher::dispatch(const WatchFrame &frame) const
{
    const quint16 command = frame.header.commandId;
    if (frame.body.size() > kTypeOffset) {
        const auto typed = m_handlers.constFind(key(command, quint8(frame.body.at(kTypeOffset))));
        if (typed != m_handlers.constEnd()) {
            typed.value()(frame);
            return true;
        }
    }
    const auto whole = m_handlers.constFind(key(command, kAnyType));
    if (whole == m_handlers.constEnd())
        return false;
    whole.value()(frame);
    return true;
}
