/*
 * Simulates the band end of the link on a simulated BLE peripheral: pieces written to the send and
 * card characteristics are joined into frames and dispatched by command, and the band answers by
 * notifying frames. Subscribing to the receive characteristic starts a handshake tracked by
 * m_phase (auth, init, version answer, ready). A sync start then moves to Syncing, where pending
 * records go out one packet at a time and each acknowledgement releases the next, ending with sync
 * done. Acknowledged progress survives disconnects while buffers and phase reset, and Config fault
 * switches fire at fixed points along this path.
 */
#include "sim/band/SimBand.h"

#include <utility>

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "sim/band/BandActivityGenerator.h"

namespace {

// Roles as the code uses them: the app writes frames to FFF1 and control bytes to FFF3, the band
// notifies on FFF2, FFF6 carries the card channel both ways, and FFF8 reads back the MAC.
const QString kSend = QStringLiteral("FFF1");
const QString kRecv = QStringLiteral("FFF2");
const QString kControl = QStringLiteral("FFF3");
const QString kCard = QStringLiteral("FFF6");
const QString kRead = QStringLiteral("FFF8");

// The app's frames are at most this long (a firmware chunk); anything longer
// is a broken head.
constexpr int kMaxIncoming = 4096;

// Frames no app may choke on: a wrong magic, a length below the head, a
// length beyond any buffer, an unknown command.
const QList<QByteArray> kHostileFrames = {
    QByteArray::fromHex("ab01000c4e22000100030000"),
    QByteArray::fromHex("fe0100042712000100"),
    QByteArray::fromHex("fe0180002712000100"),
    QByteArray::fromHex("fe01000c7777000100000000"),
};

} // namespace

// m_firmware is built from m_config.firmware, so m_config must stay declared before it; the
// receiver sends through the band's chunked send, shares its sequence counter and writes a
// received version into the config, so later version reports carry it.
SimBand::SimBand(const Config &config, QObject *parent)
    : SimPeripheral(QStringLiteral("band-") + config.mac.toLower(), parent)
    , m_config(config)
    , m_secureElement(config.secureElement)
    , m_firmware(m_config.firmware, [this](const QByteArray &frame) { send(frame); }, [this] { return nextSequence(); },
                 [this](qint16 version) { m_config.firmwareVersion = version; },
                 [this](int ms, std::function<void()> call) { Timer::singleShot(this, ms, std::move(call)); })
{
    setName(config.name);
    setRssi(config.rssi);
    setConnectDelayMs(config.connectDelayMs);
    setManufacturerData(manufacturerDataFor(config.mac));
    setGatt({{QStringLiteral("FFF0"), {kSend, kRecv, kControl, kCard, kRead}}});
}

// The MAC's twelve hex digits give six bytes, so the default MAC yields ten bytes in all.
QByteArray SimBand::manufacturerDataFor(const QString &mac)
{
    // Company id and two bytes of the maker's, then the MAC.
    return QByteArray::fromHex("0102a5a5") + QByteArray::fromHex(mac.toLatin1());
}

void SimBand::setRecords(const QList<BandRecord> &records)
{
    // m_recordsSet stops loadRecords from replacing these at each sync start.
    m_records = records;
    m_recordsSet = true;
}

void SimBand::loadRecords()
{
    // Regenerated at every sync start from the current clock, so records ended since the last sync
    // appear; startSync filters out the acknowledged ones.
    if (!m_recordsSet)
        m_records = BandActivityGenerator::recordsUpTo(Clock::now(), m_config.days);
}

void SimBand::send(const QByteArray &frame)
{
    if (m_config.notifyChunk <= 0) {
        notify(kRecv, frame);
        return;
    }
    // With the default 20, a 46-byte frame goes out as 20, 20 and 6 bytes.
    for (int at = 0; at < frame.size(); at += m_config.notifyChunk)
        notify(kRecv, frame.mid(at, m_config.notifyChunk));
}

void SimBand::sendRaw(const QByteArray &bytes)
{
    notify(kRecv, bytes);
}

void SimBand::sendCard(const QByteArray &frame)
{
    // The card channel always uses its own fixed piece size, whatever notifyChunk says.
    for (int at = 0; at < frame.size(); at += BandFrames::kCardChunk)
        notify(kCard, frame.mid(at, BandFrames::kCardChunk));
}

void SimBand::onSubscriptionChanged(const QString &characteristic, bool subscribed)
{
    if (characteristic == kCard) {
        m_cardIncoming.clear();
        m_cardOpen = subscribed && !m_config.silent && !m_config.cardNoReady;
        if (!m_cardOpen)
            return;
        const QByteArray ready = BandFrames::frame(BandFrames::CardReady, 0, QByteArray());
        if (m_config.cardReadyDelayMs > 0)
            Timer::singleShot(this, m_config.cardReadyDelayMs, [this, ready] { sendCard(ready); });
        else
            sendCard(ready);
        return;
    }
    if (characteristic != kRecv || !subscribed || m_config.silent)
        return;
    // Each subscription restarts the handshake from the auth request, whatever phase the band was
    // in.
    m_phase = Phase::AwaitAuth;
    m_incoming.clear();
    send(BandFrames::frame(BandFrames::AuthRequest, nextSequence(), QByteArray::fromHex("0a00")));
}

void SimBand::onDisconnected()
{
    // What was sent and not acknowledged stays with the band for next time.
    m_phase = Phase::Idle;
    // m_syncedUpTo, m_acknowledged and the held records are not touched, which lets the next sync
    // start skip acknowledged records.
    m_packetHeld = false;
    m_incoming.clear();
    m_cardIncoming.clear();
    m_cardOpen = false;
    m_pending.clear();
    m_firmware.linkLost();
}

QByteArray SimBand::onRead(const QString &characteristic)
{
    return characteristic == kRead ? QByteArray::fromHex(m_config.mac.toLatin1()) : QByteArray();
}

QString SimBand::onWrite(const QString &characteristic, const QByteArray &value)
{
    if (characteristic == kControl) {
        m_received.append(QString::fromLatin1(value.toHex()));
        // Recomputed on every control write, so a later control write without 0x1A at byte 9 and 1
        // at byte 10 turns it off again.
        m_callNotify = value.size() >= 11 && quint8(value[9]) == 0x1A && value[10] == 1;
        return QString();
    }
    if (characteristic != kSend && characteristic != kCard)
        return QStringLiteral("write not permitted");
    if (m_config.silent)
        return QString();
    if (characteristic == kCard)
        reassemble(m_cardIncoming, value, &SimBand::handleCardFrame);
    else
        reassemble(m_incoming, value, &SimBand::handleFrame);
    return QString();
}

void SimBand::reassemble(QByteArray &incoming, const QByteArray &value, void (SimBand::*handle)(const QByteArray &))
{
    // The app writes frames in pieces; join them by the head's length.
    incoming += value;
    while (incoming.size() >= BandFrames::kHeadSize) {
        BandFrames::Head head;
        // A bad head empties the whole buffer, bytes already joined included, since nothing after
        // it can be framed; a head claiming 4 or 32768 bytes is refused this way.
        if (!BandFrames::readHead(incoming, &head) || head.length < BandFrames::kHeadSize || head.length > kMaxIncoming) {
            m_complaints.append(QStringLiteral("bad head %1").arg(QString::fromLatin1(incoming.left(8).toHex())));
            incoming.clear();
            break;
        }
        // A partial frame waits for later writes; one write may also complete several frames,
        // handled in order by this loop.
        if (incoming.size() < head.length)
            break;
        const QByteArray frame = incoming.left(head.length);
        incoming.remove(0, head.length);
        m_received.append(QString::fromLatin1(frame.toHex()));
        (this->*handle)(frame);
    }
}

void SimBand::handleCardFrame(const QByteArray &frame)
{
    BandFrames::Head head;
    BandFrames::readHead(frame, &head);
    switch (head.command) {
    case BandFrames::CardApdu: {
        const QByteArray apdu = frame.mid(BandFrames::kHeadSize);
        // An empty configured head never matches, so both drop-on-head faults are off by default.
        const auto heads = [&apdu](const QByteArray &head) { return !head.isEmpty() && apdu.startsWith(head); };
        if (m_config.onCardCommand)
            m_config.onCardCommand(apdu);
        // Dropping here leaves the secure element untouched; the after-command drop below comes
        // once the element has processed the APDU, so its state changed but no reply goes out.
        if (m_config.cardDropMidApdu || heads(m_config.cardDropOnCommand)) {
            dropLink();
            return;
        }
        QByteArray reply = m_secureElement.process(apdu);
        if (heads(m_config.cardDropAfterCommand)) {
            dropLink();
            return;
        }
        if (m_config.cardSilent)
            return;
        // Fills with 0xA5 in front of the real reply: a 2-byte reply with cardLongReply 300 gets
        // 298 fill bytes.
        if (m_config.cardLongReply > reply.size())
            reply = QByteArray(m_config.cardLongReply - reply.size(), char(0xA5)) + reply;
        const QByteArray answer = BandFrames::frame(BandFrames::CardApduReply, 0, reply);
        // The previous reply goes out again right before the new one, and the new one is
        // remembered even when it is sent late.
        if (m_config.cardLateCopies && !m_lastCardReply.isEmpty())
            sendCard(m_lastCardReply);
        m_lastCardReply = answer;
        if (m_config.cardReplyDelayMs > 0)
            Timer::singleShot(this, m_config.cardReplyDelayMs, [this, answer] { sendCard(answer); });
        else
            sendCard(answer);
        break;
    }
    case BandFrames::CardClose:
        m_cardOpen = false;
        break;
    case BandFrames::CardReadDebug:
        sendCard(BandFrames::frame(BandFrames::CardDebugData, 0, QByteArray::fromHex("00")));
        break;
    default:
        m_complaints.append(QStringLiteral("unknown card command %1").arg(head.command));
        break;
    }
}

void SimBand::handleFrame(const QByteArray &frame)
{
    BandFrames::Head head;
    BandFrames::readHead(frame, &head);
    const QByteArray body = frame.mid(BandFrames::kHeadSize);
    switch (head.command) {
    // Auth and init responses only advance from the phase that expects them; repeats are ignored.
    case BandFrames::AuthResponse:
        if (m_phase == Phase::AwaitAuth) {
            m_phase = Phase::AwaitInit;
            send(BandFrames::frame(BandFrames::InitRequest, nextSequence(), QByteArray::fromHex("0a00")));
        }
        break;
    case BandFrames::InitResponse:
        if (m_phase == Phase::AwaitInit) {
            m_phase = Phase::AwaitVersionAnswer;
            send(BandFrames::versionReport(nextSequence(), m_config.firmwareVersion, m_config.modelCode));
        }
        break;
    case BandFrames::DataResponse:
        handleData(head, body);
        break;
    case BandFrames::DeviceControl:
        handleControl(body);
        break;
    default:
        break;
    }
}

void SimBand::handleData(const BandFrames::Head &head, const QByteArray &body)
{
    if (body.size() < 2)
        return;
    const quint8 type = quint8(body[1]);
    // The app answers the version report with either its own version report or a firmware offer;
    // both make the link ready, and an offer also starts a transfer with a fresh piece count.
    if (m_phase == Phase::AwaitVersionAnswer && (type == BandFrames::VersionReport || type == BandFrames::RomOffer)) {
        m_phase = Phase::Ready;
        send(BandFrames::linkReady(nextSequence()));
        if (type == BandFrames::RomOffer) {
            m_piecesThisTransfer = 0;
            m_firmware.offer(body);
        }
        return;
    }
    if (type == BandFrames::RomChunk) {
        // Pieces are counted by how far the receiver's own count moved, not per frame.
        const int before = m_firmware.piecesReceived();
        m_firmware.chunk(body);
        m_piecesThisTransfer += m_firmware.piecesReceived() - before;
        if (m_config.dropAfterPieces > 0 && m_piecesThisTransfer >= m_config.dropAfterPieces) {
            // Set to -1 so this drop fires only once per band.
            m_config.dropAfterPieces = -1;
            dropLink();
        }
        return;
    }
    if (type == BandFrames::SyncStart) {
        startSync(body);
        return;
    }
    if (m_phase == Phase::Syncing && m_awaitedCount > 0) {
        // An acknowledgement of the packet in flight: type 13 ack, or the
        // protobuf answer to a type 5 packet; both echo its sequence.
        if (head.sequence != m_awaitedSequence) {
            m_complaints.append(QStringLiteral("ack sequence %1, expected %2").arg(head.sequence).arg(m_awaitedSequence));
            return;
        }
        // Dropping before m_syncedUpTo moves leaves the batch unacknowledged, so the next sync
        // start sends it again; the packet number counts within the current sync.
        if (m_config.loseAckOfPacket == m_packetsAcked + 1) {
            m_config.loseAckOfPacket = -1;
            dropLink();
            return;
        }
        // The next packet's base time becomes this batch's last end, and the acknowledged records
        // leave the front of m_pending.
        m_syncedUpTo = m_pending.at(m_awaitedCount - 1).endTime;
        m_pending.remove(0, m_awaitedCount);
        m_acknowledged += m_awaitedCount;
        m_awaitedCount = 0;
        ++m_packetsAcked;
        // Checked after the acknowledgement is recorded, so the records of acknowledged packets
        // stay acknowledged across the drop.
        if (m_config.dropAfterPackets >= 0 && m_packetsAcked >= m_config.dropAfterPackets) {
            dropLink();
            return;
        }
        if (m_config.holdPackets) {
            m_packetHeld = true;
            return;
        }
        if (m_config.packetDelayMs > 0)
            QTimer::singleShot(m_config.packetDelayMs, this, &SimBand::sendNextPacket);
        else
            sendNextPacket();
        return;
    }
    // Reached only when no record packet awaits an answer; the sync-done answer closes the sync.
    if (m_phase == Phase::AwaitDoneAck && type == BandFrames::SyncDone)
        m_phase = Phase::Ready;
}

void SimBand::releasePackets()
{
    m_config.holdPackets = false;
    // holdPackets stays off after a release, so later packets flow; the held packet is sent only
    // if the sync is still running.
    if (std::exchange(m_packetHeld, false) && m_phase == Phase::Syncing)
        sendNextPacket();
}

void SimBand::startSync(const QByteArray &body)
{
    if (body.size() < 7) {
        m_complaints.append(QStringLiteral("short sync start"));
        return;
    }
    // Bytes 2 to 5 carry the phone time big-endian and byte 6 its zone in signed hours, hence the
    // seven-byte minimum.
    m_phoneTime = qint32(BandFrames::readU32(body, 2));
    m_phoneZone = qint8(body[6]);
    loadRecords();
    m_pending.clear();
    // Only records ending after the last acknowledged end are pending, so acknowledged ones are
    // not sent again.
    for (const BandRecord &r : std::as_const(m_records)) {
        if (r.endTime > m_syncedUpTo)
            m_pending.append(r);
    }
    m_sentInSync = 0;
    m_totalInSync = int(m_pending.size());
    m_packetsAcked = 0;
    m_phase = Phase::Syncing;
    sendNextPacket();
}

void SimBand::sendStray()
{
    for (const QByteArray &hostile : kHostileFrames)
        sendRaw(hostile);
}

void SimBand::sendNextPacket()
{
    if (m_phase != Phase::Syncing || !isConnected())
        return;
    if (m_pending.isEmpty()) {
        m_phase = Phase::AwaitDoneAck;
        // With nothing left, which can happen at once when no record is new, sync done carries the
        // single alarm that control type 0x1E sets.
        send(BandFrames::syncDone(nextSequence(), m_config.battery, m_config.alarmOn, m_config.alarmHour, m_config.alarmMinute));
        return;
    }
    if (m_config.strayFrames)
        sendStray();
    const QList<BandRecord> batch = m_pending.mid(0, m_config.recordsPerPacket);
    // A packet's first record starts where the last acknowledged one ended;
    // the band's very first record where it began (a minute when unknown).
    const BandRecord &first = batch.first();
    // Example: on the first sync, with nothing acknowledged and a first record of unknown start
    // ending at 1000, the base is 940.
    const qint64 base = m_syncedUpTo > 0 ? m_syncedUpTo : (first.startTime > 0 ? first.startTime : first.endTime - 60);
    m_awaitedSequence = nextSequence();
    m_awaitedCount = int(batch.size());
    // Counted at first send only, so resends don't raise it: 100 pending records at 40 per packet
    // report 40, 80 and 100 of 100.
    m_sentInSync += m_awaitedCount;
    if (m_config.useV1Records)
        sendPacket(BandFrames::stepRecords1(m_awaitedSequence, qint32(base), batch));
    else
        sendPacket(BandFrames::stepRecords2(m_awaitedSequence, qint32(base), batch, qint16(m_sentInSync), qint16(m_totalInSync)));
}

void SimBand::sendPacket(const QByteArray &frame)
{
    // Resends come back through here, so each one counts; a cut packet's resend gets a new number
    // and goes out whole.
    ++m_packetsSent;
    if (m_packetsSent == m_config.cutPacket)
        send(frame.left(m_config.cutKeepBytes));
    else
        send(frame);
    if (m_config.resendAfterMs < 0)
        return;
    const quint16 sequence = m_awaitedSequence;
    // The timer acts only for the same unanswered packet on a live link, and each resend arms
    // another timer, so resends repeat until the acknowledgement comes.
    Timer::singleShot(this, m_config.resendAfterMs, [this, frame, sequence] {
        if (m_phase == Phase::Syncing && m_awaitedCount > 0 && m_awaitedSequence == sequence && isConnected())
            sendPacket(frame);
    });
}

void SimBand::handleControl(const QByteArray &body)
{
    if (body.size() < 2)
        return;
    const quint8 type = quint8(body[1]);
    // Byte 0 is not read; a missing sub-code counts as 0.
    const quint8 sub = body.size() > 2 ? quint8(body[2]) : 0;
    switch (type) {
    case 0x18: // bind request: the answer is the user's key press, when it comes
        // -1 stands for a key never pressed, so no answer at all; a late answer is dropped if the
        // link went down meanwhile.
        if (m_config.bindAnswer < 0)
            break;
        if (m_config.keyPressDelayMs <= 0) {
            send(BandFrames::controlAnswer(0x18, quint8(m_config.bindAnswer)));
            break;
        }
        Timer::singleShot(this, m_config.keyPressDelayMs, [this] {
            if (isConnected())
                send(BandFrames::controlAnswer(0x18, quint8(m_config.bindAnswer)));
        });
        break;
    case 0x22: // read alarms
        send(BandFrames::controlAnswer(0x22, 3, m_alarmTable.listAnswer()));
        break;
    case 0x1E:
        if (sub == 1 && body.size() >= 4) {
            // Turning the alarm off keeps the old hour and minute; they change only when it is
            // switched on with at least six bytes.
            m_config.alarmOn = body[3] == 1;
            if (m_config.alarmOn && body.size() >= 6) {
                m_config.alarmHour = quint8(body[4]);
                m_config.alarmMinute = quint8(body[5]);
            }
            send(BandFrames::controlAnswer(0x1E, 1));
        } else if (sub == 3 && body.size() >= 8) {
            // Bytes 4 to 7 are index, enabled byte, hour and minute; an unknown index gets a
            // complaint and no answer.
            if (m_alarmTable.write({quint8(body[4]), quint8(body[5]), quint8(body[6]), quint8(body[7])}))
                send(BandFrames::controlAnswer(0x1E, 3));
            else
                m_complaints.append(QStringLiteral("no alarm of index %1").arg(quint8(body[4])));
        } else if (sub == 4 && body.size() >= 4) {
            m_screenLight = body[3] == 1;
        }
        break;
    case 0x1B:
        m_pairingClosed = true;
        break;
    default:
        break;
    }
}
