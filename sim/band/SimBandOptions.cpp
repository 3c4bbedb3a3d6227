#include "sim/band/SimBandOptions.h"

#include "sim/band/BandActivityGenerator.h"

#include <QCommandLineParser>
#include <QFile>

SimBandOptions::SimBandOptions(QCommandLineParser &parser)
    : m_parser(parser)
{
    parser.addOptions({m_name, m_mac, m_model, m_firmware, m_days, m_fixture, m_extra, m_delay, m_v1, m_drop, m_loseAck,
                       m_stray, m_silent, m_cut, m_resend, m_romChunk, m_romShuffle, m_romPastEnd});
}

SimBand::Config SimBandOptions::config() const
{
    SimBand::Config config;
    config.name = m_parser.value(m_name);
    config.mac = m_parser.value(m_mac).toUpper();
    config.modelCode = m_parser.value(m_model).toLatin1();
    config.firmwareVersion = qint16(m_parser.value(m_firmware).toInt());
    config.days = m_parser.value(m_days).toInt();
    config.packetDelayMs = m_parser.value(m_delay).toInt();
    config.useV1Records = m_parser.isSet(m_v1);
    config.dropAfterPackets = m_parser.value(m_drop).toInt();
    config.loseAckOfPacket = m_parser.value(m_loseAck).toInt();
    config.strayFrames = m_parser.isSet(m_stray);
    config.silent = m_parser.isSet(m_silent);
    config.cutPacket = m_parser.value(m_cut).toInt();
    config.resendAfterMs = m_parser.value(m_resend).toInt();
    config.firmware.chunk = m_parser.value(m_romChunk).toInt();
    config.firmware.shuffle = m_parser.isSet(m_romShuffle);
    config.firmware.askPastEnd = m_parser.isSet(m_romPastEnd);
    return config;
}

QList<SimBand *> SimBandOptions::makeBands(QObject *parent, QString *error) const
{
    const SimBand::Config first = config();
    auto *band = new SimBand(first, parent);
    if (m_parser.isSet(m_fixture)) {
        QFile file(m_parser.value(m_fixture));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
            return {};
        }
        band->setRecords(BandActivityGenerator::fromFixture(file.readAll(), error));
        if (!error->isEmpty()) {
            *error = QStringLiteral("bad fixture: %1").arg(*error);
            return {};
        }
    }
    QList<SimBand *> bands{band};
    for (int i = 1; i <= m_parser.value(m_extra).toInt(); ++i) {
        SimBand::Config other = first;
        other.mac = QStringLiteral("F4A1B2C3D4%1").arg(0xE5 + i, 2, 16, QLatin1Char('0')).toUpper();
        other.rssi = first.rssi - 10 * i;
        bands.append(new SimBand(other, parent));
    }
    return bands;
}
