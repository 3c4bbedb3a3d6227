#pragma once

#include "watchlink/WatchFrame.h"

#include <QHash>

#include <functional>

// Routes complete frames to their handlers, keyed by the head's command id
// and, for the commands whose body starts with a version byte and a type
// (the data packets of 10002, the control answers of 4005), by that type.
// A key has one handler: two exchanges answering one frame would both act on
// it. A frame nobody handles is consumed without effect and logged.
class WatchDispatcher
{
public:
    using Handler = std::function<void(const WatchFrame &frame)>;

    // Every frame of `commandId` that no typed handler takes. False, with the
    // handler dropped and the refusal logged, when the key has one already.
    bool on(quint16 commandId, Handler handler);
    // Frames of `commandId` whose body byte [1] is `type`; false as above.
    bool on(quint16 commandId, quint8 type, Handler handler);

    // False when no handler took the frame.
    bool dispatch(const WatchFrame &frame) const;

private:
    static quint32 key(quint16 commandId, int type);
    bool add(quint32 key, Handler handler);

    QHash<quint32, Handler> m_handlers;
};
