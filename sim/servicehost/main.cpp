#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimStepEndpoints.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

// pacelet-service-sim --port N: serves the simulated service host on
// 127.0.0.1:N (0 picks a free port) until it is stopped. The first line on
// standard output names the address, for scripts that wait for it.
int main(int argc, char *argv[])
{
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pacelet-service-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Pacelet service host on loopback."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringList{QStringLiteral("p"), QStringLiteral("port")},
                                        QStringLiteral("Port on 127.0.0.1 (0: a free one)."), QStringLiteral("N"),
                                        QStringLiteral("0"));
    const QCommandLineOption verboseOption(QStringList{QStringLiteral("v"), QStringLiteral("verbose")},
                                           QStringLiteral("Print every request to standard error."));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Hold weeks of step history for the demo band %1.")
                                            .arg(QString::fromLatin1(SimStepEndpoints::kDemoBandMac)));
    parser.addOption(portOption);
    parser.addOption(verboseOption);
    parser.addOption(demoOption);
    parser.process(application);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "pacelet-service-sim: bad port \"%s\"\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    ServiceHostSim host;
    if (!host.listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "pacelet-service-sim: cannot listen on port %u: %s\n", port, qPrintable(host.errorString()));
        return 1;
    }
    if (parser.isSet(demoOption))
        SimStepEndpoints::seedDemo(host);
    if (parser.isSet(verboseOption)) {
        host.setRequestObserver([](const SimRequest &request) {
            std::fprintf(stderr, "%s %s (%lld bytes)\n", request.verb.constData(), request.target.constData(),
                         static_cast<long long>(request.body.size()));
        });
    }
    std::printf("pacelet-service-sim listening on %s\n", qPrintable(host.baseUrl().toString()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
