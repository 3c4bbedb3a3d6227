// pacelet-band-sim: the simulated band as a process of its own. The app
// reaches it with PACELET_BLE=sim and PACELET_BANDSOCKET=<the same name>.
#include "sim/band/BandActivityGenerator.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/SimBleHost.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <csignal>

int main(int argc, char *argv[])
{
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Pacelet band on a local socket"));
    parser.addHelpOption();
    const QCommandLineOption socket({"s", "socket"}, "Local socket name.", "name", "pacelet-band");
    const QCommandLineOption name("name", "Advertised name.", "name", "Q7R");
    const QCommandLineOption mac("mac", "MAC, 12 hex digits starting F4.", "mac", "F4A1B2C3D4E5");
    const QCommandLineOption model("model", "Model code in the version report.", "code", "VT9");
    const QCommandLineOption version("firmware", "Firmware version.", "n", "12");
    const QCommandLineOption days("days", "Days of records held.", "n", "3");
    const QCommandLineOption fixture("fixture", "Records from a JSON file instead of the generator.", "file");
    const QCommandLineOption extra("extra-bands", "Further bands to list in scans.", "n", "0");
    const QCommandLineOption delay("packet-delay", "Milliseconds before each record packet.", "ms", "30");
    const QCommandLineOption v1("v1", "Send type 5 record packets.");
    const QCommandLineOption drop("drop-after", "Drop the link after n acknowledged packets.", "n", "-1");
    const QCommandLineOption loseAck("lose-ack", "Drop the link on packet n's acknowledgement before recording it.", "n", "-1");
    const QCommandLineOption stray("stray", "Send hostile frames before each packet.");
    const QCommandLineOption silent("silent", "Never answer.");
    const QCommandLineOption cut("cut", "Send record packet n cut short after its first 20 bytes.", "n", "-1");
    const QCommandLineOption resend("resend", "Send a record packet again after ms without its acknowledgement.", "ms", "-1");
    const QCommandLineOption verbose({"v", "verbose"}, "Print every operation.");
    parser.addOptions({socket, name, mac, model, version, days, fixture, extra, delay, v1, drop, loseAck, stray, silent, cut, resend, verbose});
    parser.process(app);

    SimBand::Config config;
    config.name = parser.value(name);
    config.mac = parser.value(mac).toUpper();
    config.modelCode = parser.value(model).toLatin1();
    config.firmwareVersion = qint16(parser.value(version).toInt());
    config.days = parser.value(days).toInt();
    config.packetDelayMs = parser.value(delay).toInt();
    config.useV1Records = parser.isSet(v1);
    config.dropAfterPackets = parser.value(drop).toInt();
    config.loseAckOfPacket = parser.value(loseAck).toInt();
    config.strayFrames = parser.isSet(stray);
    config.silent = parser.isSet(silent);
    config.cutPacket = parser.value(cut).toInt();
    config.resendAfterMs = parser.value(resend).toInt();

    SimBleHost host;
    host.setVerbose(parser.isSet(verbose));
    auto *band = new SimBand(config, &host);
    if (parser.isSet(fixture)) {
        QFile file(parser.value(fixture));
        QString error;
        if (!file.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "cannot read " << file.fileName() << '\n';
            return 1;
        }
        band->setRecords(BandActivityGenerator::fromFixture(file.readAll(), &error));
        if (!error.isEmpty()) {
            QTextStream(stderr) << "bad fixture: " << error << '\n';
            return 1;
        }
    }
    host.addPeripheral(band);
    for (int i = 1; i <= parser.value(extra).toInt(); ++i) {
        SimBand::Config other = config;
        other.mac = QStringLiteral("F4A1B2C3D4%1").arg(0xE5 + i, 2, 16, QLatin1Char('0')).toUpper();
        other.rssi = config.rssi - 10 * i;
        host.addPeripheral(new SimBand(other, &host));
    }
    if (!host.listen(parser.value(socket))) {
        QTextStream(stderr) << "cannot listen on " << parser.value(socket) << '\n';
        return 1;
    }
    QTextStream(stdout) << "pacelet-band-sim: " << config.name << ' ' << config.mac << " on " << host.serverName() << Qt::endl;
    return app.exec();
}
