#include "watchlink/HandshakeExchange.h"

#include "watchlink/BleCommunicator.h"
#include "watchlink/LinkLog.h"
#include "watchlink/MmBpResponses.h"
#include "watchlink/WatchDispatcher.h"
#include "watchlink/WatchProtocol.h"

void HandshakeExchange::attach(WatchDispatcher &dispatcher)
{
    dispatcher.on(WatchCmdAuthRequest, [this](const WatchFrame &frame) {
        const QByteArray answer = MmBpResponses::authResponseFrame(frame.header.sequence);
        LinkLog::write(QStringLiteral("BluetoothLeService write auth response to watch : %1").arg(QString::fromLatin1(answer.toHex())));
        m_communicator.sendFrame(answer);
    });
    // The incoming-call LED alert would start here; nothing asks for it, so
    // every init request gets its answer.
    dispatcher.on(WatchCmdInitRequest, [this](const WatchFrame &frame) {
        m_communicator.sendFrame(MmBpResponses::initResponseFrame(frame.header.sequence));
    });
}
