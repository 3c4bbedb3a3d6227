/*
 * Turns the parsed command line into simulated bands. The constructor registers the options on the
 * shared parser, and config() reads them into one SimBand::Config. makeBands() builds the first
 * band from that config and can load its records from a JSON fixture. It then clones the config
 * for numbered extra bands and for each --extra-band value. Errors come back through a QString
 * out-parameter: makeBands() treats a non-empty string as failure and returns an empty list.
 */
#include "sim/band/SimBandOptions.h"

#include "sim/band/BandActivityGenerator.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

namespace {

// The band's bind answer for a --key-press value (SimBand::Config::bindAnswer).
std::optional<int> keyPressAnswer(const QString &value)
{
    // The four accepted words map to 0, 1, 2 and -1. Matching is exact and case-sensitive, so
    // "Accept" or an empty value falls through to nullopt.
    if (value == QLatin1String("reject"))
        return 0;
    if (value == QLatin1String("accept"))
        return 1;
    if (value == QLatin1String("timeout"))
        return 2;
    if (value == QLatin1String("none"))
        return -1;
    return std::nullopt;
}

} // namespace

// Options are added here, so this object has to exist before the parser processes the arguments.
// Because m_parser is a reference, the parser must outlive this object.
SimBandOptions::SimBandOptions(QCommandLineParser &parser)
    : m_parser(parser)
{
    parser.addOptions({m_name, m_mac, m_model, m_firmware, m_days, m_fixture, m_extra, m_delay, m_v1, m_drop, m_loseAck,
                       m_stray, m_silent, m_cut, m_resend, m_keyPress, m_keyPressDelay, m_extraBand, m_connectDelay,
                       m_romChunk, m_romDelay, m_romShuffle, m_romPastEnd, m_romIgnoreOffer, m_seIssued, m_seBalance,
                       m_seSeid, m_seMaterial,
                       m_seNoReady, m_seSilent, m_seReplyDelay, m_seReadyDelay, m_seDropMidApdu, m_seLongReply});
}

// An unset option yields the default declared in the header. Numeric options go through toInt(),
// which gives 0 for text that is not a number, so --days abc means 0 days and sets no error.
SimBand::Config SimBandOptions::config(QString *error) const
{
    SimBand::Config config;
    config.name = m_parser.value(m_name);
    // The MAC is only upper-cased here. Only --extra-band values are matched against the
    // 12-hex-digit pattern.
    config.mac = m_parser.value(m_mac).toUpper();
    config.modelCode = m_parser.value(m_model).toLatin1();
    config.firmwareVersion = qint16(m_parser.value(m_firmware).toInt());
    config.days = m_parser.value(m_days).toInt();
    config.packetDelayMs = m_parser.value(m_delay).toInt();
    config.connectDelayMs = m_parser.value(m_connectDelay).toInt();
    config.useV1Records = m_parser.isSet(m_v1);
    config.dropAfterPackets = m_parser.value(m_drop).toInt();
    config.loseAckOfPacket = m_parser.value(m_loseAck).toInt();
    config.strayFrames = m_parser.isSet(m_stray);
    config.silent = m_parser.isSet(m_silent);
    config.cutPacket = m_parser.value(m_cut).toInt();
    config.resendAfterMs = m_parser.value(m_resend).toInt();
    // An unknown --key-press word sets the error, but the config still falls back to accept (1).
    // Callers must therefore check `error` before using the result, as makeBands() does.
    const std::optional<int> answer = keyPressAnswer(m_parser.value(m_keyPress));
    if (!answer)
        *error = QStringLiteral("--key-press takes accept, reject, timeout or none");
    config.bindAnswer = answer.value_or(1);
    config.keyPressDelayMs = m_parser.value(m_keyPressDelay).toInt();
    config.firmware.chunk = m_parser.value(m_romChunk).toInt();
    config.firmware.requestDelayMs = m_parser.value(m_romDelay).toInt();
    config.firmware.shuffle = m_parser.isSet(m_romShuffle);
    config.firmware.askPastEnd = m_parser.isSet(m_romPastEnd);
    config.firmware.ignoreOffer = m_parser.isSet(m_romIgnoreOffer);
    config.secureElement.issued = m_parser.isSet(m_seIssued);
    config.secureElement.balance = m_parser.value(m_seBalance).toLongLong();
    // A SEID is taken only when the option is given. The length check is on the decoded bytes: 16
    // hex digits such as 0011223344556677 give the 8 bytes required.
    if (m_parser.isSet(m_seSeid)) {
        const QByteArray seid = QByteArray::fromHex(m_parser.value(m_seSeid).toLatin1());
        if (seid.size() != 8)
            *error = QStringLiteral("--se-seid takes 16 hexadecimal digits");
        config.secureElement.seid = seid;
    }
    // Only the first line of the material file counts; it is trimmed and hex-decoded. The key-size
    // message is written only when no earlier error is set, so a failed open keeps its "cannot
    // read" message.
    if (m_parser.isSet(m_seMaterial)) {
        QFile file(m_parser.value(m_seMaterial));
        if (!file.open(QIODevice::ReadOnly))
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
        config.secureElement.loadKey = QByteArray::fromHex(file.readLine().trimmed());
        if (error->isEmpty() && config.secureElement.loadKey.size() != 16)
            *error = QStringLiteral("%1: the first line is not a 16-byte key in hexadecimal").arg(file.fileName());
    }
    config.cardNoReady = m_parser.isSet(m_seNoReady);
    config.cardSilent = m_parser.isSet(m_seSilent);
    config.cardReplyDelayMs = m_parser.value(m_seReplyDelay).toInt();
    config.cardReadyDelayMs = m_parser.value(m_seReadyDelay).toInt();
    config.cardDropMidApdu = m_parser.isSet(m_seDropMidApdu);
    config.cardLongReply = m_parser.value(m_seLongReply).toInt();
    return config;
}

// The value is split on every ':', so a name or model containing a colon gives more than three
// parts and is refused. For example, Q7R:f4a1b2c3d4f0:VT9 is accepted with the MAC upper-cased to
// F4A1B2C3D4F0. Every --extra-band band gets rssi 5 below the first band's, whatever its position.
std::optional<SimBand::Config> SimBandOptions::extraBand(const SimBand::Config &first, const QString &value, QString *error)
{
    const QStringList parts = value.split(QLatin1Char(':'));
    // The pattern is built once per process. The anchors make the whole MAC field exactly twelve
    // hex digits.
    static const QRegularExpression macPattern(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    if (parts.size() != 3 || parts[0].isEmpty() || !macPattern.match(parts[1]).hasMatch() || parts[2].isEmpty()) {
        *error = QStringLiteral("--extra-band takes NAME:MAC:MODEL with a 12-digit MAC, not %1").arg(value);
        return std::nullopt;
    }
    SimBand::Config other = first;
    other.name = parts[0];
    other.mac = parts[1].toUpper();
    other.modelCode = parts[2].toLatin1();
    other.rssi = first.rssi - 5;
    return other;
}

QList<SimBand *> SimBandOptions::makeBands(QObject *parent, QString *error) const
{
    // A config error stops the build before any band exists.
    const SimBand::Config first = config(error);
    if (!error->isEmpty())
        return {};
    auto *band = new SimBand(first, parent);
    if (m_parser.isSet(m_fixture)) {
        QFile file(m_parser.value(m_fixture));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
            return {};
        }
        // fromFixture reports through the same error string, which is then given a "bad fixture:"
        // prefix. Records apply only to the first band; the copies below clone the config, not the
        // band.
        band->setRecords(BandActivityGenerator::fromFixture(file.readAll(), error));
        if (!error->isEmpty()) {
            *error = QStringLiteral("bad fixture: %1").arg(*error);
            return {};
        }
    }
    QList<SimBand *> bands{band};
    // --extra-bands n adds n copies with a fixed MAC prefix, whatever --mac says. i = 1 gives
    // F4A1B2C3D4E6 at rssi - 10, and i = 2 gives F4A1B2C3D4E7 at rssi - 20. A non-numeric count
    // reads as 0, which adds no copies.
    for (int i = 1; i <= m_parser.value(m_extra).toInt(); ++i) {
        SimBand::Config other = first;
        other.mac = QStringLiteral("F4A1B2C3D4%1").arg(0xE5 + i, 2, 16, QLatin1Char('0')).toUpper();
        other.rssi = first.rssi - 10 * i;
        bands.append(new SimBand(other, parent));
    }
    for (const QString &value : m_parser.values(m_extraBand)) {
        const std::optional<SimBand::Config> other = extraBand(first, value, error);
        if (!other) {
            // Every band built so far is deleted, the first included, so the caller never receives
            // a partial set.
            qDeleteAll(bands);
            return {};
        }
        bands.append(new SimBand(*other, parent));
    }
    return bands;
}
