#pragma once

#include "watchlink/WatchFrame.h"

#include <QHash>

#include <functional>

// Routes complete frames to their handlers, keyed by the head's command id
// and, for the commands whose body starts with a version byte and a type
// (the data packets of 10002, the control answers of 4005), by that type.
// A frame nobody handles is consumed without effect.
class WatchDispatcher
{
public:
    using Handler = std::function<void(const WatchFrame &frame)>;

    // Every frame of `commandId` that no typed handler takes.
    void on(quint16 commandId, Handler handler);
    // Frames of `commandId` whose body byte [1] is `type`.
    void on(quint16 commandId, quint8 type, Handler handler);

    // False when no handler took the frame.
    bool dispatch(const WatchFrame &frame) const;

private:
    static quint32 key(quint16 commandId, int type);

    QHash<quint32, Handler> m_handlers;
};
