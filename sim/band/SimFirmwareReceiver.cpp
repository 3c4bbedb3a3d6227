/*
 * Runs the band's side of a firmware download as a small state machine. offer() checks the
 * announced size, splits the image into offsets and sends the first request. Each chunk() checks
 * that the piece matches the outstanding request, copies it into the image and asks for the next.
 * finish() checks the byte total and CRC before reporting the version. The receiver counts as
 * receiving exactly while m_expectedSize is non-zero, so every path that ends a transfer zeroes
 * it.
 */
#include "sim/band/SimFirmwareReceiver.h"

#include "sim/band/BandFrames.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// The offer body holds the image size as four bytes at offset 2 and the CRC as two bytes at offset
// 6.
constexpr int kOfferBodySize = 16;
// The piece head holds the size at offset 2 and the offset at offset 6, each four bytes; the data
// follows.
constexpr int kChunkHeadSize = 10;
// A fixed seed makes a shuffled order repeat from run to run.
constexpr quint32 kShuffleSeed = 16;
// The largest image the band takes: the app downloads at most this much, so
// a larger offer is a fault to report, not memory to set aside.
constexpr quint32 kMaxImageBytes = 92160;

} // namespace

SimFirmwareReceiver::SimFirmwareReceiver(const Options &options, Send send, Sequence nextSequence, Installed installed,
                                         Later later)
    : m_options(options)
    , m_send(std::move(send))
    , m_nextSequence(std::move(nextSequence))
    , m_installed(std::move(installed))
    , m_later(std::move(later))
{
}

// Processes each byte MSB first with polynomial 0x1021, starting from 0xFFFF and applying no final
// XOR. An empty input returns 0xFFFF.
quint16 SimFirmwareReceiver::crc16(const QByteArray &data)
{
    quint16 crc = 0xFFFF;
    for (char byte : data) {
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

// The body is 0x01, the RomChunkRequest code, eight zero bytes, then the offset and the size: 18
// bytes in all.
QByteArray SimFirmwareReceiver::request(quint16 sequence, quint32 offset, quint32 size)
{
    QByteArray body;
    body.append(char(0x01));
    body.append(char(BandFrames::RomChunkRequest));
    body.append(QByteArray(8, '\0'));
    BandFrames::put32(body, offset);
    BandFrames::put32(body, size);
    return BandFrames::frame(BandFrames::DataRequest, sequence, body);
}

void SimFirmwareReceiver::offer(const QByteArray &body)
{
    // Counted before ignoreOffer is checked, so an ignored offer still shows in offers().
    ++m_offers;
    // A new offer ends any transfer before it; a bad one leaves none running.
    linkLost();
    if (m_options.ignoreOffer)
        return;
    if (body.size() < kOfferBodySize) {
        complain(QStringLiteral("short firmware offer of %1 bytes").arg(body.size()));
        return;
    }
    m_expectedSize = BandFrames::readU32(body, 2);
    m_expectedCrc = BandFrames::readU16(body, 6);
    if (m_expectedSize == 0) {
        complain(QStringLiteral("firmware offer of 0 bytes"));
        return;
    }
    if (m_expectedSize > kMaxImageBytes) {
        complain(QStringLiteral("firmware offer of %1 bytes, more than %2").arg(m_expectedSize).arg(kMaxImageBytes));
        m_expectedSize = 0;
        return;
    }
    // The image is preallocated zero-filled, and the plan holds each piece's start. A 600-byte
    // offer with chunk 256 plans offsets 0, 256 and 512; the last piece is asked for 256 bytes and
    // answered with 88.
    m_image = QByteArray(qsizetype(m_expectedSize), '\0');
    const quint32 step = quint32(std::max(1, m_options.chunk));
    m_plan.clear();
    for (quint32 at = 0; at < m_expectedSize; at += step)
        m_plan.append(at);
    // Because the last offset stays out of the shuffle, two pieces would leave only one to move,
    // so at least three are needed.
    if (m_options.shuffle && m_plan.size() > 2) {
        // The app ends the transfer on the piece that reaches the end, so
        // that one stays last.
        QRandomGenerator random(kShuffleSeed);
        std::shuffle(m_plan.begin(), m_plan.end() - 1, random);
    }
    // Reset on each offer, so --rom-past-end fires at most once per transfer.
    m_pastEndAsked = false;
    m_receivedBytes = 0;
    askNext();
}

void SimFirmwareReceiver::askNext()
{
    if (m_plan.isEmpty()) {
        // An empty plan means every planned piece was asked for and answered, so the image is
        // checked.
        finish();
        return;
    }
    const quint32 offset = m_plan.takeFirst();
    // Every request asks for the full chunk size, even the last; chunk() expects the smaller
    // remainder back.
    ask(offset, quint32(std::max(1, m_options.chunk)));
}

void SimFirmwareReceiver::ask(quint32 offset, quint32 size)
{
    // Remembered so that chunk() can match the answer to this request.
    m_askedOffset = offset;
    m_askedSize = size;
    ++m_requestsSent;
    m_send(request(m_nextSequence(), offset, size));
}

void SimFirmwareReceiver::chunk(const QByteArray &body)
{
    // A piece that arrives after finish(), a lost link or a refused offer is only recorded.
    if (!receiving()) {
        complain(QStringLiteral("firmware piece with no transfer running"));
        return;
    }
    if (body.size() < kChunkHeadSize) {
        complain(QStringLiteral("short firmware piece"));
        return;
    }
    const quint32 size = BandFrames::readU32(body, 2);
    const quint32 offset = BandFrames::readU32(body, 6);
    const QByteArray data = body.mid(kChunkHeadSize);
    const quint32 expected = std::min(m_askedSize, m_expectedSize - m_askedOffset);
    // The offset, the declared size and the actual data length must all agree with the request. A
    // mismatch is recorded and no request follows, so nothing more happens until a new offer or
    // linkLost().
    if (offset != m_askedOffset || size != expected || quint32(data.size()) != size) {
        complain(QStringLiteral("firmware piece %1+%2 (%3 bytes), asked %4+%5")
                     .arg(offset).arg(size).arg(data.size()).arg(m_askedOffset).arg(m_askedSize));
        return;
    }
    ++m_piecesReceived;
    // Overwritten in place, since the image already has its full size.
    m_image.replace(qsizetype(offset), data.size(), data);
    m_receivedBytes += size;
    if (m_options.askPastEnd && !m_pastEndAsked) {
        // A request the app must not answer; the good one follows at once,
        // so an answer to the bad one would arrive first and be caught.
        m_pastEndAsked = true;
        ++m_requestsSent;
        // The past-end request does not touch m_askedOffset. An answer to it therefore carries an
        // offset that fails the check against the good request.
        m_send(request(m_nextSequence(), m_expectedSize, quint32(std::max(1, m_options.chunk))));
    }
    askNextLater();
}

void SimFirmwareReceiver::askNextLater()
{
    // The last piece is installed at once; only requests wait.
    if (m_options.requestDelayMs <= 0 || !m_later || m_plan.isEmpty()) {
        // A request goes out at once when no delay is set, no Later callback was given, or the
        // plan is empty, so finish() never waits.
        askNext();
        return;
    }
    // The captured transfer number lets a pause outlive linkLost() or a new offer without effect:
    // the call asks only if the counter is unchanged and a transfer is still running.
    m_later(m_options.requestDelayMs, [this, transfer = m_transfer] {
        if (transfer == m_transfer && receiving())
            askNext();
    });
}

void SimFirmwareReceiver::finish()
{
    // Copied before the checks, so rebuilt() shows the image even when the size or the CRC fails.
    m_rebuilt = m_image;
    const quint32 expectedSize = m_expectedSize;
    // Zeroed first, so receiving() is false after finish() whatever the checks decide.
    m_expectedSize = 0;
    if (m_receivedBytes != expectedSize) {
        complain(QStringLiteral("firmware image of %1 bytes rebuilt from %2 bytes").arg(expectedSize).arg(m_receivedBytes));
        return;
    }
    // An image of fewer than two bytes cannot carry a version, so it is refused even if its CRC
    // matches.
    if (expectedSize < 2 || crc16(m_rebuilt) != m_expectedCrc) {
        complain(QStringLiteral("firmware image of %1 bytes does not match its CRC %2")
                     .arg(m_rebuilt.size()).arg(m_expectedCrc, 4, 16, QLatin1Char('0')));
        return;
    }
    m_installed(qint16(BandFrames::readU16(m_rebuilt, 0)));
}

void SimFirmwareReceiver::linkLost()
{
    // Bumping the counter turns any pending delayed request from the old transfer into a no-op.
    // The offer and piece counters are kept.
    ++m_transfer;
    m_expectedSize = 0;
    m_plan.clear();
    m_image.clear();
}

void SimFirmwareReceiver::complain(const QString &text)
{
    m_complaints.append(text);
}
