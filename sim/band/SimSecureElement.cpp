/*
 * Simulates a smart card that answers command APDUs with response data followed by a two-byte
 * status word. process() logs each command, parses the header and the optional Lc data, and
 * dispatches on CLA and INS. Most handlers depend on which application the last SELECT by name
 * left in m_selected, and record reads depend on the current file. A load takes two commands: an
 * initialise step stores a pending load and its answer, and the next credit checks MAC2 over that
 * answer before raising the balance and prepending records.
 */
#include "sim/band/SimSecureElement.h"

#include <QMessageAuthenticationCode>

namespace {

// Only these two names can be selected; selecting any other name clears the selection.
const QByteArray kIssuerDomainAid = QByteArray::fromHex("A000000151000000");
const QByteArray kTransitAid = QByteArray::fromHex("A00000000386980701");

// Status words.
const QByteArray kOk = QByteArray::fromHex("9000");
const QByteArray kWrongLength = QByteArray::fromHex("6700");
const QByteArray kConditionsNotSatisfied = QByteArray::fromHex("6985");
const QByteArray kNoCurrentFile = QByteArray::fromHex("6986");
const QByteArray kNotFound = QByteArray::fromHex("6A82");
const QByteArray kRecordNotFound = QByteArray::fromHex("6A83");
const QByteArray kReferenceNotFound = QByteArray::fromHex("6A88");
const QByteArray kAlreadyThere = QByteArray::fromHex("6A89");
// Returned when MAC2 does not match or no load key is configured.
const QByteArray kMacInvalid = QByteArray::fromHex("9302");
const QByteArray kUnknownInstruction = QByteArray::fromHex("6D00");

// The transaction type written into each load detail record and also fed into MAC2.
constexpr quint8 kLoadTransaction = 0x02;
// The first byte of each trade record that a load writes.
constexpr quint8 kOnlineRechargeCode = 0x03;

// Appends the low `bytes` bytes of value, most significant first; put(out, 0x0102, 3) appends 00
// 01 02. Higher bytes are dropped.
void put(QByteArray &out, quint64 value, int bytes)
{
    for (int at = bytes - 1; at >= 0; --at)
        out.append(char((value >> (8 * at)) & 0xFF));
}

// A big-endian read; the caller keeps offset + length within the array.
quint32 readNumber(const QByteArray &bytes, int offset, int length)
{
    quint32 value = 0;
    for (int at = offset; at < offset + length; ++at)
        value = value << 8 | quint8(bytes[at]);
    return value;
}

// Two packed decimal digits: 0x25 gives 2 * 10 + 5 = 25.
int fromBcd(char byte)
{
    return (quint8(byte) >> 4) * 10 + (quint8(byte) & 0x0F);
}

} // namespace

SimSecureElement::SimSecureElement()
    : SimSecureElement(Config())
{
}

SimSecureElement::SimSecureElement(const Config &config)
    : m_config(config)
{
}

QByteArray SimSecureElement::process(const QByteArray &apdu)
{
    // Logged before any check, so malformed commands also appear in the history.
    m_commands.append(apdu);
    if (apdu.size() < 4)
        return kWrongLength;
    const quint8 cla = quint8(apdu[0]);
    const quint8 ins = quint8(apdu[1]);
    const quint8 p1 = quint8(apdu[2]);
    const quint8 p2 = quint8(apdu[3]);
    // Case 3 and 4 commands: Lc then that many data bytes.
    QByteArray data;
    // Exactly five bytes is header plus Le, with no data. A longer command reads byte 4 as Lc and
    // needs that many data bytes, and any trailing bytes are ignored. For example, 00 A4 04 00 08
    // followed by an 8-byte AID is 13 bytes with the AID as data.
    if (apdu.size() > 5) {
        const int lc = quint8(apdu[4]);
        if (apdu.size() < 5 + lc)
            return kWrongLength;
        data = apdu.mid(5, lc);
    }
    // CLA and INS form one key: 0x80 and 0x50 give 0x8050.
    const quint16 command = quint16(cla << 8 | ins);
    switch (command) {
    case 0x00A4:
        // P1 04 selects by name; any other P1 selects a file by identifier inside the transit
        // application.
        return p1 == 0x04 ? selectByName(data) : selectFile(data);
    case 0x80CA:
        if (p1 == 0x9F && p2 == 0x7F)
            return m_selected == Selected::IssuerDomain ? cplc() + kOk : kConditionsNotSatisfied;
        return kReferenceNotFound;
    case 0x00B0:
        if (m_selected != Selected::Transit)
            return kConditionsNotSatisfied;
        // READ BINARY answers only with the transit application selected and P1 0x95.
        return p1 == 0x95 ? publicFile() + kOk : kNotFound;
    case 0x00B2:
        return readRecord(p1, p2);
    case 0x8050:
        if (m_selected != Selected::Transit)
            return kConditionsNotSatisfied;
        if (p1 == 0x03)
            return initializeForPurchase();
        if (p1 == 0x00)
            return initializeForLoad(data);
        return kReferenceNotFound;
    case 0x8052:
        // Selection is not checked here. The command relies on a pending load instead, and every
        // SELECT by name clears that.
        return creditForLoad(data);
    case 0x000A:
        // Answered only when the transit application is selected and the configured cardState is
        // exactly five bytes; otherwise it reports an unknown instruction.
        if (m_selected != Selected::Transit || m_config.cardState.size() != 5)
            return kUnknownInstruction;
        return m_config.cardState + kOk;
    case 0x80E6:
        return install(data);
    case 0x80E2: // STORE DATA of the personalisation
        return m_selected == Selected::Transit ? kOk : kConditionsNotSatisfied;
    case 0x80E4:
        return deleteApplication();
    default:
        return kUnknownInstruction;
    }
}

QByteArray SimSecureElement::selectByName(const QByteArray &aid)
{
    // Any SELECT by name drops the current file and a half-done load, even when the name is not
    // found.
    m_file = File::None;
    m_pendingLoad.reset();
    if (aid == kIssuerDomainAid) {
        m_selected = Selected::IssuerDomain;
        return kOk;
    }
    // The transit application can be found only while issued, and a configured fciAnswer replaces
    // the generated FCI.
    if (aid == kTransitAid && m_config.issued) {
        m_selected = Selected::Transit;
        return m_config.fciAnswer.value_or(fci()) + kOk;
    }
    m_selected = Selected::None;
    return kNotFound;
}

QByteArray SimSecureElement::selectFile(const QByteArray &fileId)
{
    if (m_selected != Selected::Transit)
        return kNotFound;
    // The data must be exactly these two bytes; anything longer or shorter is not found.
    if (fileId == QByteArray::fromHex("0007"))
        m_file = File::Trade0007;
    else if (fileId == QByteArray::fromHex("0018"))
        m_file = File::Detail0018;
    else
        return kNotFound;
    return kOk;
}

QByteArray SimSecureElement::readRecord(quint8 number, quint8 p2)
{
    if (m_selected != Selected::Transit)
        return kConditionsNotSatisfied;
    // P2 names the file by its short identifier, or 04 alone the current one.
    if ((p2 & 0x07) != 0x04)
        return kReferenceNotFound;
    File file = m_file;
    if (p2 >> 3 == 0x07)
        file = File::Trade0007;
    else if (p2 >> 3 == 0x18)
        file = File::Detail0018;
    else if (p2 >> 3 != 0)
        return kNotFound;
    if (file == File::None)
        return kNoCurrentFile;
    const QList<QByteArray> &records = file == File::Trade0007 ? m_records0007 : m_records0018;
    // Records are numbered from 1, newest first, because new records are prepended.
    if (number == 0 || number > records.size())
        return kRecordNotFound;
    return records[number - 1] + kOk;
}

QByteArray SimSecureElement::initializeForPurchase()
{
    QByteArray answer;
    // Balance (low 4 bytes), online sequence 2, overdraft limit 3, key version, algorithm, then a
    // 4-byte counter as the card's random: 15 bytes before the status word.
    put(answer, quint32(m_config.balance), 4);
    put(answer, m_onlineSequence, 2);
    put(answer, m_config.overdraftLimit, 3);
    answer.append(char(0x01)); // key version
    answer.append(char(0x00)); // algorithm
    put(answer, m_nextRandom++, 4);
    return answer + kOk;
}

QByteArray SimSecureElement::initializeForLoad(const QByteArray &data)
{
    // Key index, amount, terminal number.
    if (data.size() != 11)
        return kWrongLength;
    PendingLoad load;
    load.amount = readNumber(data, 1, 4);
    load.terminal = data.mid(5, 6);
    // The 16-byte answer puts its random at bytes 8 to 11 and its sequence at bytes 4 and 5. It is
    // stored so that MAC2 is checked against the same values.
    QByteArray answer;
    put(answer, quint32(m_config.balance), 4);
    put(answer, m_onlineSequence, 2);
    answer.append(char(0x01)); // key version
    answer.append(char(0x00)); // algorithm
    put(answer, m_nextRandom++, 4);
    put(answer, 0, 4); // MAC1, not checked by anyone here
    load.answer = answer;
    m_pendingLoad = load;
    return answer + kOk;
}

QByteArray SimSecureElement::creditForLoad(const QByteArray &data)
{
    if (!m_pendingLoad)
        return kConditionsNotSatisfied;
    if (data.size() != 11)
        return kWrongLength;
    // The pending load is used up before the MAC is checked, so after a wrong MAC2 a fresh
    // initialise is needed before retrying.
    const PendingLoad load = *m_pendingLoad;
    m_pendingLoad.reset();
    // The data is a 7-byte BCD date and time followed by the 4-byte MAC2.
    const QByteArray dateTime = data.left(7);
    if (m_config.loadKey.isEmpty()
        || data.mid(7, 4) != loadMac2(m_config.loadKey, load.answer, load.amount, load.terminal, dateTime))
        return kMacInvalid;
    m_config.balance += load.amount;
    // The sequence is bumped only after the MAC passes, and the detail record carries the new
    // value.
    ++m_onlineSequence;

    // Sequence 2, the low 3 bytes of the new balance, amount 4, type 1, terminal 6, date and time
    // 7: 23 bytes.
    QByteArray detail;
    put(detail, m_onlineSequence, 2);
    put(detail, quint32(m_config.balance) & 0xFFFFFF, 3);
    put(detail, load.amount, 4);
    detail.append(char(kLoadTransaction));
    detail.append(load.terminal);
    detail.append(dateTime);
    m_records0018.prepend(detail);
    // Each list keeps at most kMaxRecords entries and drops the oldest from the end.
    if (m_records0018.size() > kMaxRecords)
        m_records0018.removeLast();

    // All zeros except the type code in byte 0 and the packed date and time in bytes 10 to 14.
    QByteArray trade(kRecord0007Size, '\0');
    trade[0] = char(kOnlineRechargeCode);
    trade.replace(10, 5, packDateTime(dateTime));
    m_records0007.prepend(trade);
    if (m_records0007.size() > kMaxRecords)
        m_records0007.removeLast();

    QByteArray tac;
    // The TAC is the next counter value, not derived from the transaction.
    put(tac, m_nextRandom++, 4);
    return tac + kOk;
}

QByteArray SimSecureElement::install(const QByteArray &data)
{
    // Load file AID length and AID, then the application's own.
    // INSTALL comes with the issuer domain selected (the platform's
    // personalisation selects it first), never with the application.
    if (m_selected == Selected::Transit)
        return kConditionsNotSatisfied;
    // The checks run in order: wrong selection, short data, AID absent anywhere in the data, then
    // already issued.
    if (data.size() < 3)
        return kWrongLength;
    if (!data.contains(kTransitAid))
        return kReferenceNotFound;
    if (m_config.issued)
        return kAlreadyThere;
    // Issuing starts from an empty purse: zero balance and no records.
    m_config.issued = true;
    m_config.balance = 0;
    m_records0007.clear();
    m_records0018.clear();
    return kOk;
}

QByteArray SimSecureElement::deleteApplication()
{
    if (!m_config.issued)
        return kReferenceNotFound;
    m_config.issued = false;
    m_config.balance = 0;
    m_records0007.clear();
    m_records0018.clear();
    // The selection and the current file are cleared too, so transit commands fail until the
    // application is reinstalled and selected again.
    m_selected = Selected::None;
    m_file = File::None;
    return kOk;
}

QByteArray SimSecureElement::fci() const
{
    // 6F: the application's name and its proprietary data; the issuer's
    // data (9F0C) ends with the application number, at bytes 34 to 41.
    const QByteArray issuerData = QByteArray::fromHex("310000010000000000000201") + m_config.appNo.leftJustified(8, '\0', true);
    const QByteArray proprietary = QByteArray::fromHex("9F080102") + QByteArray::fromHex("9F0C") + char(issuerData.size()) + issuerData;
    QByteArray body = QByteArray::fromHex("84") + char(kTransitAid.size()) + kTransitAid;
    body += QByteArray::fromHex("A5") + char(proprietary.size()) + proprietary;
    // Every length here fits in one byte because the parts total 42 bytes.
    return QByteArray::fromHex("6F") + char(body.size()) + body;
}

QByteArray SimSecureElement::cplc() const
{
    // 9F 7F 2A and the 42 production bytes; the SEID lies in the IC
    // fabrication date, serial and batch fields where the card reads find it.
    QByteArray data(42, '\0');
    data[0] = char(0x47);
    data[1] = char(0x90);
    // The SEID is padded or cut to 8 bytes; its first half fills bytes 12 to 15 and its second
    // half bytes 20 to 23.
    const QByteArray seid = m_config.seid.leftJustified(8, '\0', true);
    data.replace(12, 4, seid.left(4));
    data.replace(20, 4, seid.mid(4, 4));
    return QByteArray::fromHex("9F7F2A") + data;
}

QByteArray SimSecureElement::publicFile() const
{
    // Issuer code, city, card type, then the UID at bytes 16 to 19.
    QByteArray file(30, '\0');
    file.replace(0, 8, QByteArray::fromHex("2000310001000000"));
    // The UID is padded with zero bytes or cut to exactly 4.
    file.replace(16, 4, m_config.uid.leftJustified(4, '\0', true));
    return file;
}

QByteArray SimSecureElement::loadMac2(const QByteArray &loadKey, const QByteArray &initializeAnswer, quint32 amount,
                                      const QByteArray &terminal, const QByteArray &dateTime)
{
    // HMAC-SHA256 keyed with the load key and cut to 4 bytes, over the random, sequence, amount,
    // type, terminal and date-time, in that order. It uses the sequence held before the credit
    // bumps it.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, loadKey);
    // The card's random (bytes 8 to 11) and online sequence (4 and 5).
    mac.addData(initializeAnswer.mid(8, 4));
    mac.addData(initializeAnswer.mid(4, 2));
    QByteArray fields;
    put(fields, amount, 4);
    fields.append(char(kLoadTransaction));
    mac.addData(fields);
    mac.addData(terminal);
    mac.addData(dateTime);
    return mac.result().left(4);
}

QByteArray SimSecureElement::packDateTime(const QByteArray &bcd)
{
    // Input shorter than seven bytes gives five zero bytes.
    if (bcd.size() < 7)
        return QByteArray(5, '\0');
    const int year = fromBcd(bcd[0]) * 100 + fromBcd(bcd[1]);
    const int month = fromBcd(bcd[2]);
    const int day = fromBcd(bcd[3]);
    const int hour = fromBcd(bcd[4]);
    const int minute = fromBcd(bcd[5]);
    const int second = fromBcd(bcd[6]);
    // From the top down: year in bits 28 to 39 (12 bits, enough for years up to 4095), month 24 to
    // 27, day 19 to 23, hour 14 to 18, minute 8 to 13, second 2 to 7. Bits 0 and 1 stay zero.
    const quint64 bits = quint64(year) << 28 | quint64(month) << 24 | quint64(day) << 19 | quint64(hour) << 14
                         | quint64(minute) << 8 | quint64(second) << 2;
    QByteArray out;
    put(out, bits, 5);
    return out;
}
