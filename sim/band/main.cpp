// pacelet-band-sim: the simulated band as a process of its own. The app
// reaches it with PACELET_BLE=sim and PACELET_BANDSOCKET=<the same name>.
#include "sim/band/BandActivityGenerator.h"
#include "sim/band/SimBand.h"
#include "sim/blehost/SimBleHost.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <QRegularExpression>

#include <csignal>
#include <optional>

namespace {

// The band's bind answer for a --key-press value (SimBand::Config::bindAnswer).
std::optional<int> keyPressAnswer(const QString &value)
{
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
    const QCommandLineOption keyPress("key-press", "The key press that answers a bind request: accept, reject, timeout or none.",
                                      "answer", "accept");
    const QCommandLineOption keyPressDelay("key-press-delay", "Milliseconds from the bind request to the key press.", "ms", "0");
    const QCommandLineOption extraBand("extra-band", "A further band NAME:MAC:MODEL (repeatable).", "band");
    const QCommandLineOption verbose({"v", "verbose"}, "Print every operation.");
    parser.addOptions({socket, name, mac, model, version, days, fixture, extra, delay, v1, drop, loseAck, stray, silent, cut, resend, keyPress, keyPressDelay, extraBand, verbose});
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
    const std::optional<int> answer = keyPressAnswer(parser.value(keyPress));
    if (!answer) {
        QTextStream(stderr) << "--key-press takes accept, reject, timeout or none\n";
        return 1;
    }
    config.bindAnswer = *answer;
    config.keyPressDelayMs = parser.value(keyPressDelay).toInt();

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
    for (const QString &spec : parser.values(extraBand)) {
        const QStringList parts = spec.split(QLatin1Char(':'));
        static const QRegularExpression macPattern(QStringLiteral("^[0-9A-Fa-f]{12}$"));
        if (parts.size() != 3 || parts[0].isEmpty() || !macPattern.match(parts[1]).hasMatch() || parts[2].isEmpty()) {
            QTextStream(stderr) << "--extra-band takes NAME:MAC:MODEL with a 12-digit MAC, not " << spec << '\n';
            return 1;
        }
        SimBand::Config other = config;
        other.name = parts[0];
        other.mac = parts[1].toUpper();
        other.modelCode = parts[2].toLatin1();
        other.rssi = config.rssi - 5;
        host.addPeripheral(new SimBand(other, &host));
    }
    if (!host.listen(parser.value(socket))) {
        QTextStream(stderr) << "cannot listen on " << parser.value(socket) << '\n';
        return 1;
    }
    QTextStream(stdout) << "pacelet-band-sim: " << config.name << ' ' << config.mac << " on " << host.serverName() << Qt::endl;
    return app.exec();
}
