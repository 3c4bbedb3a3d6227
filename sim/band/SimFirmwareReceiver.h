#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

// The band's side of a firmware transfer: it takes the app's offer (size and
// CRC-16/CCITT-FALSE), asks for the image piece by piece, checks that each
// piece is the one it asked for, and at the end rebuilds the image and checks
// its size and CRC. A good image carries its firmware version in its first
// two bytes (big-endian), which the band runs from then on; anything wrong is
// a complaint.
class SimFirmwareReceiver
{
public:
    struct Options
    {
        int chunk = 256;         // bytes asked per request
        bool shuffle = false;    // ask the pieces out of order (the one at the end still last)
        bool askPastEnd = false; // after the first piece, one request starting at the image's end
        int requestDelayMs = 0;  // pause before each request after the first (a band that writes slowly)
        bool ignoreOffer = false; // counts an offer but asks for no piece of it
    };
    using Send = std::function<void(const QByteArray &frame)>;
    using Sequence = std::function<quint16()>;
    using Installed = std::function<void(qint16 version)>;
    // Runs a call after a pause (on the app's Timer, so tests advance it).
    using Later = std::function<void(int ms, std::function<void()> call)>;

    // `options` are read at each offer; they must outlive the receiver.
    SimFirmwareReceiver(const Options &options, Send send, Sequence nextSequence, Installed installed, Later later = {});

    // The body of a RomOffer packet.
    void offer(const QByteArray &body);
    // The body of a RomChunk packet.
    void chunk(const QByteArray &body);
    // The link went: a transfer that had not ended is dropped.
    void linkLost();

    bool receiving() const { return m_expectedSize > 0; }
    int offers() const { return m_offers; }
    int requestsSent() const { return m_requestsSent; }
    int piecesReceived() const { return m_piecesReceived; }
    // The image last rebuilt whole, whether its CRC matched or not.
    QByteArray rebuilt() const { return m_rebuilt; }
    QStringList complaints() const { return m_complaints; }

    static quint16 crc16(const QByteArray &data);
    static QByteArray request(quint16 sequence, quint32 offset, quint32 size);

private:
    void askNext();
    // The next request, after the pause the options ask for.
    void askNextLater();
    void ask(quint32 offset, quint32 size);
    void finish();
    void complain(const QString &text);

    const Options &m_options;
    Send m_send;
    Sequence m_nextSequence;
    Installed m_installed;
    Later m_later;
    int m_transfer = 0; // counts offers and lost links: a pause of an ended transfer asks nothing
    quint32 m_expectedSize = 0;
    quint16 m_expectedCrc = 0;
    QByteArray m_image;
    QList<quint32> m_plan;   // offsets still to ask, in order
    quint32 m_askedOffset = 0;
    quint32 m_askedSize = 0;
    quint32 m_receivedBytes = 0;
    bool m_pastEndAsked = false;
    int m_offers = 0;
    int m_requestsSent = 0;
    int m_piecesReceived = 0;
    QByteArray m_rebuilt;
    QStringList m_complaints;
};
