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
    // While an incoming call is to be shown, the init request starts the LED
    // alert instead of being answered.
    dispatcher.on(WatchCmdInitRequest, [this](const WatchFrame &frame) {
        if (m_communicator.gotCallNotification()) {
            m_communicator.startCallAlert();
            return;
        }
        m_communicator.sendFrame(MmBpResponses::initResponseFrame(frame.header.sequence));
    });
}
