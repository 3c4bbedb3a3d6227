#pragma once

#include "cardclient/FMExternalApduHandler.h"

#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>

#include <memory>

// The app's channel to the band's secure element: each APDU travels to the
// band as a card frame on FFF6 and its answer comes back the same way. The
// card client calls it on its worker thread; every use of the BLE central is
// queued to the GUI thread, and the worker sleeps on the card tunnel (which it
// holds while it waits) until the band's frame, the end of the link, the
// app's quit or the time-out; an APDU it gave up on is never sent afterwards. The channel is held as
// the link's card task from connect() to disConnect().
class WBApduHandler : public FMExternalApduHandler
{
public:
    struct Waits
    {
        int readyMs = 15000;          // for the band's card-ready frame
        int replyMs = 20000;          // for an APDU's reply
        int pauseAfterTimeoutMs = 1000; // before a timed-out handle() returns
    };

    static std::shared_ptr<WBApduHandler> sharedInstance();

    Waits waits() const;
    void setWaits(const Waits &waits);

    // Ends the handler's waits at once and for good (the app quits): a
    // connect or an APDU waiting for the band ends unanswered, and a later
    // one ends before it waits.
    void endWaits();

    bool connect() override;
    void disConnect() override;
    bool isConnect() override;
    std::optional<FMData> handle(const FMData &command) override;

    // What the user log gets of an APDU or a reply: its head or status word
    // and its length, never the card data or key material a script carries.
    static QString describeCommand(const QByteArray &command);
    static QString describeReply(const QByteArray &reply);

private:
    void sendDebugFrame();
    bool waitsEnded() const;
    // The pause after a timed-out APDU, cut short when the waits end.
    void pauseAfterTimeout();

    mutable QMutex m_lock;
    QWaitCondition m_waitsEnd;
    Waits m_waits;
    bool m_waitsEnded = false;
};
