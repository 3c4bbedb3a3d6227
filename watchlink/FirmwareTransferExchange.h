#pragma once

#include "watchlink/WatchExchange.h"

#include "platform/core/Timer.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class BleCommunicator;

enum RomUpdatePhase {
    RomUpdateIdle,    // no transfer
    RomUpdateOffered, // the offer went out, no piece asked yet
    RomUpdateSending, // pieces being served
    RomUpdateDone,    // the last piece went out; the link closes after a wait
};

// The firmware transfer: the offer of the downloaded image (size and CRC)
// in answer to a version report, then one RomChunk per RomChunkRequest of
// the wearable, with its progress signalled after each piece. The image is
// read once, at the offer, and every piece is served from those bytes until
// the last piece or the next offer; a request that does not fit them gets no
// answer. From the offer until that close the install holds the central's
// link (markInstallRunning): pages and settings wait behind it or are
// refused. The link is closed a while after the last piece, unless a sync
// runs on it then (the sync's end closes it) or a page or a bind has taken it
// for its own exchange (its owner closes it); a link lost before that ends
// the transfer (failed). A band that asks for no piece for StallTimeoutMs
// with the link up is cut off too and lets the link go: a transfer under way
// has failed, and an offer never taken up ends silently and is not made
// again before the next firmware check. Either way the offer is dropped: a
// request that comes after all is not served (the next link offers again).
// The band asking for the piece that reaches the image's end has taken the
// image whole: from that piece on, the version offered is the one the band
// runs, and it is kept as such at once (not only at the band's next report).
class FirmwareTransferExchange : public QObject, public WatchExchange
{
    Q_OBJECT
public:
    static constexpr int DefaultDisconnectDelayMs = 10000;
    static constexpr int StallTimeoutMs = 30000;

    // `syncRunning` tells whether a step sync runs on the link: the close
    // after the last piece leaves the link to it (its own end closes it).
    FirmwareTransferExchange(BleCommunicator &communicator, std::function<bool()> syncRunning);

    void attach(WatchDispatcher &dispatcher) override;
    void linkClosed() override;

    // The version report's offer: the image of `model` and the version in
    // serverwatchversion. False when no offer could be made; both server
    // preferences then read "0" (the caller acknowledges the report).
    bool offer(quint16 sequence, const QString &model);
    // Offers the image in `fileName`; true when the offer was built and
    // handed to the link (false, holding nothing, when the link writes no
    // frames).
    bool sendRomNotification(const QString &fileName, quint16 sequence);
    // Serves `size` bytes from `offset` of the offered image; true when a
    // piece was built (and written, when linked).
    bool sendRomPackage(quint32 offset, quint32 size, quint16 sequence);

    RomUpdatePhase phase() const { return m_phase; }
    // From the offer to the last piece: a sync's end leaves the link open.
    bool updaterom() const { return m_phase == RomUpdateOffered || m_phase == RomUpdateSending; }
    qsizetype heldBytes() const { return m_image.size(); }
    void setDisconnectDelayMs(int ms) { m_disconnect.setInterval(ms); }

signals:
    // After each piece, the share of the image sent before it (offset over
    // size); exactly 1.0 after the last piece.
    void progress(float fraction);
    // The link went before the last piece.
    void failed();

private:
    void failOffer();
    // Marks the central's link as held by the install, or let go.
    void holdLink(bool hold);
    void reportProgress(float fraction, bool last);
    void release();
    void stalled();
    // The band took the offered image whole: it runs the offered version.
    void recordInstalled();

    BleCommunicator &m_communicator;
    std::function<bool()> m_syncRunning;
    RomUpdatePhase m_phase = RomUpdateIdle;
    bool m_holdsLink = false;
    QByteArray m_image;
    // The version and model code of the image on offer; empty when the
    // offer was made from a file alone.
    QString m_offeredVersion;
    QString m_offeredModel;
    Timer m_disconnect;
    // Runs from the offer and from each piece until the last.
    Timer m_stall;
};
