// pacelet-band-sim: the simulated band as a process of its own. The app
// reaches it with PACELET_BLE=sim and PACELET_BANDSOCKET=<the same name>.
#include "sim/band/SimBandOptions.h"
#include "sim/blehost/SimBleHost.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

// SIGPIPE is ignored so that writing to a socket whose peer has already closed fails as a write
// error instead of ending the whole process.
int main(int argc, char *argv[])
{
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Pacelet band on a local socket"));
    parser.addHelpOption();
    const QCommandLineOption socket({"s", "socket"}, "Local socket name.", "name", "pacelet-band");
    const QCommandLineOption verbose({"v", "verbose"}, "Print every operation.");
    parser.addOptions({socket, verbose});
    const SimBandOptions bandOptions(parser);
    parser.process(app);

    SimBleHost host;
    host.setVerbose(parser.isSet(verbose));
    QString error;
    const QList<SimBand *> bands = bandOptions.makeBands(&host, &error);
    // makeBands returns an empty list when it fails, and fills error with the reason printed here.
    if (bands.isEmpty()) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    for (SimBand *band : bands)
        host.addPeripheral(band);
    if (!host.listen(parser.value(socket))) {
        QTextStream(stderr) << "cannot listen on " << parser.value(socket) << '\n';
        return 1;
    }
    // The banner names only the first band, even when the options made several and all of them
    // were added to the host.
    const SimBand::Config &config = bands.first()->config();
    QTextStream(stdout) << "pacelet-band-sim: " << config.name << ' ' << config.mac << " on " << host.serverName() << Qt::endl;
    return app.exec();
}
