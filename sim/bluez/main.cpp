// pacelet-bluez-sim: the simulated band behind BlueZ's D-Bus API. It owns
// org.bluez on the bus named by --bus (default: $DBUS_SYSTEM_BUS_ADDRESS);
// the app reaches it with PACELET_BLE=qt, DBUS_SYSTEM_BUS_ADDRESS set to the
// same bus and BLUETOOTH_FORCE_DBUS_LE_VERSION=5.42. Lines on standard input
// steer it: "off" and "on" switch the adapter, "drop" ends the band's link.
#include "sim/band/SimBandOptions.h"
#include "sim/bluez/BluezPeer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

// Each line is trimmed and treated as one command. Blank lines are ignored without a message, and
// other unknown text gets a usage line on standard error. The caller always passes the first band,
// so "drop" only ever ends that band's link.
void steer(BluezPeer &peer, SimBand &band, const QByteArray &line)
{
    const QByteArray command = line.trimmed();
    if (command == "off")
        peer.setPoweredOn(false);
    else if (command == "on")
        peer.setPoweredOn(true);
    else if (command == "drop")
        band.dropLink();
    else if (!command.isEmpty())
        QTextStream(stderr) << "pacelet-bluez-sim: commands are off, on and drop\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // With SIGPIPE ignored, a write to a closed pipe or socket fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Pacelet band behind a BlueZ-shaped D-Bus peer"));
    parser.addHelpOption();
    const QCommandLineOption bus("bus", "D-Bus address to serve on.", "address",
                                 qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"));
    const QCommandLineOption poweredOff("powered-off", "Start with the adapter switched off.");
    const QCommandLineOption failWrites("fail-writes", "Fail the first n writes with response.", "n", "0");
    const QCommandLineOption verbose({"v", "verbose"}, "Print every call that changes something.");
    parser.addOptions({bus, poweredOff, failWrites, verbose});
    const SimBandOptions bandOptions(parser);
    parser.process(app);

    BluezPeer peer;
    peer.setVerbose(parser.isSet(verbose));
    // toInt yields 0 for text that is not a number, and 0 fails no writes.
    peer.failNextWrites(parser.value(failWrites).toInt());
    QString error;
    // An empty list means failure, and whatever makeBands left in error is printed as the reason.
    const QList<SimBand *> bands = bandOptions.makeBands(&peer, &error);
    if (bands.isEmpty()) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    for (SimBand *band : bands)
        peer.addPeripheral(band, Bluez::addressFromMac(band->config().mac));
    // This is applied before attach, so the adapter is already off when the peer first appears on
    // the bus.
    if (parser.isSet(poweredOff))
        peer.setPoweredOn(false);
    // attach is skipped when the address is empty. error then stays empty, which selects the "no
    // bus given" message.
    if (parser.value(bus).isEmpty() || !peer.attach(parser.value(bus), &error)) {
        QTextStream(stderr) << "pacelet-bluez-sim: " << (error.isEmpty() ? QStringLiteral("no bus given") : error) << '\n';
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        // Each read takes at most 256 bytes. A command split across two reads reaches steer as two
        // separate fragments.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false); // standard input closed: keep serving
            return;
        }
        // Splitting "off\n" gives "off" and an empty last piece, and steer ignores the empty
        // piece.
        for (const QByteArray &line : QByteArray(buffer, int(n)).split('\n'))
            steer(peer, *bands.first(), line);
    });
    // This line is printed only after attach has succeeded.
    const SimBand::Config &config = bands.first()->config();
    QTextStream(stdout) << "pacelet-bluez-sim: " << config.name << ' ' << config.mac << " on " << parser.value(bus)
                        << Qt::endl;
    return app.exec();
}
