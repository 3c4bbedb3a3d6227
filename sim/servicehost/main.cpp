/*
 * Command-line entry of the simulated service host. main() parses the connection and fault
 * options, rejecting any value it cannot use with exit status 2. It configures the host, binds the
 * port, and optionally seeds demo accounts, a ranking population and a competition stage. It then
 * installs the observers for request logging and phone codes, prints the address line and runs the
 * Qt event loop. The fault options only set per-method behaviour on ServiceHostSim through helpers
 * that parse "NAME:VALUE" forms. Every setting is applied before exec(), so no request is served
 * under a partial configuration.
 */
#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimFirmwareEndpoints.h"
#include "sim/servicehost/SimGameEndpoints.h"
#include "sim/servicehost/SimMomentEndpoints.h"
#include "sim/servicehost/SimRelativeEndpoints.h"
#include "sim/servicehost/SimRankEndpoints.h"
#include "sim/servicehost/SimRequestLine.h"
#include "sim/servicehost/SimStepEndpoints.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

// Sets up --redirect-write ("[STATUS:]METHODS") and --redirect-page; false,
// having said why, for a value it cannot use.
bool redirectWrite(const QString &value, const QString &page, ServiceHostSim &host)
{
    // With no colon the whole value is the method list and the status stays 307.
    QString methods = value;
    int status = 307;
    // "303:addMoment,addcomment" gives status 303 for both methods. "abc:x" reads status 0, which
    // the check below refuses.
    if (const qsizetype colon = value.indexOf(QLatin1Char(':')); colon >= 0) {
        status = value.left(colon).toInt();
        methods = value.mid(colon + 1);
    }
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) {
        std::fprintf(stderr, "pacelet-service-sim: bad --redirect-write \"%s\" (301, 302, 303, 307 or 308)\n",
                     qPrintable(value));
        return false;
    }
    // An empty value, as when the option is not given, names no method, so nothing is redirected.
    for (const QString &method : methods.split(QLatin1Char(','), Qt::SkipEmptyParts))
        host.setRedirectFirst(method.trimmed(), status);
    // The page is checked even without methods: "ok" or empty keeps the default page, "408"
    // replaces it, and anything else is refused.
    if (page == QLatin1String("408"))
        host.setRedirectPage(SimReply::text("request not complete in time", 408));
    else if (!page.isEmpty() && page != QLatin1String("ok")) {
        std::fprintf(stderr, "pacelet-service-sim: bad --redirect-page \"%s\" (ok or 408)\n", qPrintable(page));
        return false;
    }
    return true;
}

// "NAME:VALUE" with both parts present; nothing for any other form.
std::optional<std::pair<QString, QString>> namedValue(const QString &text)
{
    // Exactly one colon: "a:b:c" and ":b" give nothing, and spaces around either part are dropped.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2 || parts.at(0).trimmed().isEmpty() || parts.at(1).trimmed().isEmpty())
        return std::nullopt;
    return std::make_pair(parts.at(0).trimmed(), parts.at(1).trimmed());
}

// "NAME:N" with a whole number N of 0 or more; nothing for any other form.
std::optional<std::pair<QString, int>> namedCount(const QString &text)
{
    const auto named = namedValue(text);
    bool ok = false;
    // Without a NAME:VALUE pair, ok stays false, so the dereference below is reached only with a
    // valid pair.
    const int count = named ? named->second.toInt(&ok) : -1;
    if (!ok || count < 0)
        return std::nullopt;
    return std::make_pair(named->first, count);
}

// Prints the complaint and returns the exit status main() hands back for bad values.
int badValue(const char *option, const QString &value, const char *form)
{
    std::fprintf(stderr, "pacelet-service-sim: bad --%s \"%s\" (%s)\n", option, qPrintable(value), form);
    return 2;
}

} // namespace

// pacelet-service-sim --port N: serves the simulated service host on
// 127.0.0.1:N (0 picks a free port) until it is stopped. The first line on
// standard output names the address, for scripts that wait for it; every
// phone code the host sends follows as a line "pacelet-service-sim code <number> <code>", since
// the simulated host has no phones to text.
int main(int argc, char *argv[])
{
    // Writing to a socket whose client has gone would otherwise raise SIGPIPE and end the process
    // on POSIX systems.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pacelet-service-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Pacelet service host on loopback."));
    parser.addHelpOption();
    // The default "0" lets the system pick a free port, which the address line then reports.
    const QCommandLineOption portOption(QStringList{QStringLiteral("p"), QStringLiteral("port")},
                                        QStringLiteral("Port on 127.0.0.1 (0: a free one)."), QStringLiteral("N"),
                                        QStringLiteral("0"));
    const QCommandLineOption verboseOption(QStringList{QStringLiteral("v"), QStringLiteral("verbose")},
                                           QStringLiteral("Print every request to standard error."));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Seed the demo account %1 / %2 with the simulated band %3 bound and weeks of "
                                                       "its step history, and publish firmware 13 for VT9.")
                                            .arg(SimAccountEndpoints::kDemoPhoneNumber, SimAccountEndpoints::kDemoPassword,
                                                 SimAccountEndpoints::kDemoBandMac));
    const QCommandLineOption keepAliveOption(QStringLiteral("keep-alive"),
                                             QStringLiteral("Serve further requests on a connection after a reply."));
    const QCommandLineOption requestWaitOption(QStringLiteral("request-wait"),
                                               QStringLiteral("Answer 408 and close when a request is not whole after MS "
                                                              "milliseconds (default %1).")
                                                   .arg(SimConnectionOptions::kRequestWaitMs),
                                               QStringLiteral("MS"));
    const QCommandLineOption cutOption(QStringLiteral("cut-mid-body"),
                                       QStringLiteral("Fault: close each connection after the head and half the body of "
                                                      "its reply."));
    const QCommandLineOption dripOption(QStringLiteral("drip"),
                                        QStringLiteral("Fault: write replies in pieces of BYTES, one every MS milliseconds."),
                                        QStringLiteral("BYTES:MS"));
    const QCommandLineOption populationOption(QStringLiteral("population"),
                                              QStringLiteral("Make N further accounts, each with a bound band and the "
                                                             "step records of the last eight days and today, so that "
                                                             "the rankings have others to rank."),
                                              QStringLiteral("N"));
    const QCommandLineOption gameStageOption(QStringLiteral("game-stage"),
                                             QStringLiteral("Start the current step competition at stage N (1 enrolment "
                                                            "to 8 over; default 1); sim/game?stage=N moves it."),
                                             QStringLiteral("N"));
    const QCommandLineOption cutAfterWriteOption(
        QStringLiteral("cut-after-write"),
        QStringLiteral("Fault: handle each request to these endpoint methods (comma-separated, such as "
                       "addMoment,addcomment,sendmessage), then close its connection without an answer. With "
                       "--keep-alive a client that sends a request again on its own is seen doing so."),
        QStringLiteral("METHODS"));
    const QCommandLineOption badGatewayOption(
        QStringLiteral("bad-gateway"),
        QStringLiteral("Fault: handle each request to these endpoint methods (comma-separated), then answer "
                       "502 Bad Gateway."),
        QStringLiteral("METHODS"));
    const QCommandLineOption redirectWriteOption(
        QStringLiteral("redirect-write"),
        QStringLiteral("Fault: answer each request to these endpoint methods (comma-separated) with a redirect, "
                       "307 Temporary Redirect unless STATUS says otherwise. 307 or 308: not carried out, to the same "
                       "address with \"redirected=1\" added, where it is handled. 301, 302 or 303: handled first "
                       "(the write taken), then pointed to the page redirected.do (see --redirect-page)."),
        QStringLiteral("[STATUS:]METHODS"));
    const QCommandLineOption redirectPageOption(
        QStringLiteral("redirect-page"),
        QStringLiteral("What the page a 301, 302 or 303 of --redirect-write points to answers: ok ({\"RetCode\":0}, "
                       "the default) or 408 (Request Timeout, the connection closed)."),
        QStringLiteral("ANSWER"));
    const QCommandLineOption refuseOption(
        QStringLiteral("refuse"),
        QStringLiteral("Fault: answer each request to these endpoint methods (comma-separated) with RetCode 1, "
                       "unhandled."),
        QStringLiteral("METHODS"));
    const QCommandLineOption refuseNextOption(
        QStringLiteral("refuse-next"),
        QStringLiteral("Fault: answer the next N requests to this endpoint method with RetCode 1, unhandled; "
                       "the later ones are handled (likemoment:1)."),
        QStringLiteral("METHOD:N"));
    const QCommandLineOption slowAnswerOption(
        QStringLiteral("slow-answer"),
        QStringLiteral("Fault: handle each request to these endpoint methods (comma-separated) at once, but send "
                       "its answer MS milliseconds later, as a slow network does (getmomentdetail:3000)."),
        QStringLiteral("METHODS:MS"));
    const QCommandLineOption dropFieldOption(
        QStringLiteral("drop-field"),
        QStringLiteral("Fault: the answers to these endpoint methods go out without one JSON field each "
                       "(comma-separated METHOD:FIELD, such as isbind:binded)."),
        QStringLiteral("METHOD:FIELD"));
    const QCommandLineOption clockOffsetOption(
        QStringLiteral("clock-offset"),
        QStringLiteral("The host's clock runs SECONDS ahead of this machine's (behind when negative): the time "
                       "stamps of what it stores."),
        QStringLiteral("SECONDS"));
    parser.addOption(portOption);
    parser.addOption(cutAfterWriteOption);
    parser.addOption(badGatewayOption);
    parser.addOption(redirectWriteOption);
    parser.addOption(redirectPageOption);
    parser.addOption(refuseOption);
    parser.addOption(slowAnswerOption);
    parser.addOption(refuseNextOption);
    parser.addOption(dropFieldOption);
    parser.addOption(clockOffsetOption);
    parser.addOption(gameStageOption);
    parser.addOption(populationOption);
    parser.addOption(verboseOption);
    parser.addOption(demoOption);
    parser.addOption(keepAliveOption);
    parser.addOption(requestWaitOption);
    parser.addOption(cutOption);
    parser.addOption(dripOption);
    // process() itself prints and exits for --help or an unknown option.
    parser.process(application);

    bool ok = false;
    // Anything but a decimal from 0 to 65535 is refused before any setup.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "pacelet-service-sim: bad port \"%s\"\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    SimConnectionOptions connections;
    connections.keepAlive = parser.isSet(keepAliveOption);
    connections.cutMidBody = parser.isSet(cutOption);
    // A negative or non-numeric wait is refused; 0 is accepted.
    if (parser.isSet(requestWaitOption)) {
        connections.requestWaitMs = parser.value(requestWaitOption).toInt(&ok);
        if (!ok || connections.requestWaitMs < 0) {
            std::fprintf(stderr, "pacelet-service-sim: bad --request-wait \"%s\"\n", qPrintable(parser.value(requestWaitOption)));
            return 2;
        }
    }
    if (parser.isSet(dripOption)) {
        // "512:20" writes 512 bytes every 20 ms. A missing ":MS" leaves msOk false, and fewer than
        // 1 byte or a negative interval is refused.
        const QStringList drip = parser.value(dripOption).split(QLatin1Char(':'));
        bool bytesOk = false;
        bool msOk = false;
        connections.dripBytes = drip.value(0).toInt(&bytesOk);
        connections.dripIntervalMs = drip.value(1).toInt(&msOk);
        if (drip.size() != 2 || !bytesOk || !msOk || connections.dripBytes < 1 || connections.dripIntervalMs < 0) {
            std::fprintf(stderr, "pacelet-service-sim: bad --drip \"%s\" (BYTES:MS)\n", qPrintable(parser.value(dripOption)));
            return 2;
        }
    }

    ServiceHostSim host;
    host.setConnectionOptions(connections);
    // Gives an empty list when the option is not set, so the loops below do nothing.
    const auto methodsOf = [&parser](const QCommandLineOption &option) {
        return parser.value(option).split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    for (const QString &method : methodsOf(cutAfterWriteOption))
        host.setAfterHandling(method.trimmed(), ServiceHostSim::AfterHandling::CloseUnanswered);
    for (const QString &method : methodsOf(badGatewayOption))
        host.setAfterHandling(method.trimmed(), ServiceHostSim::AfterHandling::BadGateway);
    // Called whether or not the options were given; with both empty it only returns true.
    if (!redirectWrite(parser.value(redirectWriteOption), parser.value(redirectPageOption), host))
        return 2;
    for (const QString &method : methodsOf(refuseOption))
        host.refuse(method.trimmed());
    if (parser.isSet(refuseNextOption)) {
        const auto next = namedCount(parser.value(refuseNextOption));
        if (!next)
            return badValue("refuse-next", parser.value(refuseNextOption), "METHOD:N");
        // refuseNext takes one method, unlike the comma-separated lists of the other fault
        // options.
        host.refuseNext(next->first, next->second);
    }
    if (parser.isSet(slowAnswerOption)) {
        // The NAME part may itself be a comma list: "getmomentdetail,addMoment:3000" delays both
        // methods by 3000 ms.
        const auto slow = namedCount(parser.value(slowAnswerOption));
        if (!slow)
            return badValue("slow-answer", parser.value(slowAnswerOption), "METHODS:MS");
        for (const QString &method : slow->first.split(QLatin1Char(','), Qt::SkipEmptyParts))
            host.setAnswerDelay(method.trimmed(), slow->second);
    }
    for (const QString &pair : methodsOf(dropFieldOption)) {
        const auto dropped = namedValue(pair);
        if (!dropped)
            return badValue("drop-field", pair, "METHOD:FIELD");
        host.dropField(dropped->first, dropped->second);
    }
    if (parser.isSet(clockOffsetOption)) {
        const qint64 seconds = parser.value(clockOffsetOption).toLongLong(&ok);
        // At most 366 days either way, in seconds: ±31,622,400.
        if (!ok || seconds < -366LL * 86400 || seconds > 366LL * 86400) {
            std::fprintf(stderr, "pacelet-service-sim: bad --clock-offset \"%s\"\n",
                         qPrintable(parser.value(clockOffsetOption)));
            return 2;
        }
        // The host state's clock offset is in milliseconds.
        host.state().setClockOffset(seconds * 1000);
    }
    // Port 0 binds a free port; a failure to bind exits with status 1, apart from the value
    // errors' status 2.
    if (!host.listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "pacelet-service-sim: cannot listen on port %u: %s\n", port, qPrintable(host.errorString()));
        return 1;
    }
    QString demoCard;
    // Seeding runs after the bind and before the address line is printed, so a script that waits
    // for that line finds the demo data in place.
    if (parser.isSet(demoOption)) {
        SimStepEndpoints::seedDemo(host);
        SimFirmwareEndpoints::seedDemo(host);
        SimMomentEndpoints::seedDemo(host);
        const qint64 cardUser = SimRelativeEndpoints::seedDemo(host);
        // The second demo user's card, so that adding a relative can be walked.
        const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("pacelet-demo-card-%1.png").arg(cardUser));
        // A user id of 0 means no card user was seeded; otherwise the card is written to a temp
        // file named by that id, and its path is printed only when the write succeeds.
        if (cardUser != 0 && SimRelativeEndpoints::writeCard(cardUser, path))
            demoCard = path;
    }
    if (parser.isSet(populationOption)) {
        const int population = parser.value(populationOption).toInt(&ok);
        // From 0 to 100,000 further accounts; each value outside that range is refused.
        if (!ok || population < 0 || population > 100000) {
            std::fprintf(stderr, "pacelet-service-sim: bad --population \"%s\"\n", qPrintable(parser.value(populationOption)));
            return 2;
        }
        SimRankEndpoints::seedPopulation(host, population);
    }
    if (parser.isSet(gameStageOption)) {
        const int stage = parser.value(gameStageOption).toInt(&ok);
        // The game state decides which stage numbers are valid.
        if (!ok || !host.state().game.isStage(stage)) {
            std::fprintf(stderr, "pacelet-service-sim: bad --game-stage \"%s\" (1 to 8)\n",
                         qPrintable(parser.value(gameStageOption)));
            return 2;
        }
        SimGameEndpoints::start(host, stage);
    }
    if (parser.isSet(verboseOption)) {
        // Each request is described on standard error, keeping standard output for the lines
        // scripts read.
        host.setRequestObserver([](const SimRequest &request) {
            std::fprintf(stderr, "%s\n", qPrintable(SimRequestLine::describe(request)));
        });
    }
    host.state().accounts.setCodeObserver([](const QString &phoneNumber, const QString &code) {
        // The number is the client's text: control characters stay off the terminal.
        QString printable = phoneNumber;
        // Non-printable characters such as newlines or escapes are removed, so one code keeps to
        // one output line.
        printable.removeIf([](QChar c) { return !c.isPrint(); });
        std::printf("pacelet-service-sim code %s %s\n", qPrintable(printable), qPrintable(code));
        // Flushed at once because standard output is fully buffered when it goes to a pipe, and a
        // waiting script would otherwise not see the code.
        std::fflush(stdout);
    });
    // The address line comes after all seeding; the card line follows only when a demo card was
    // written.
    std::printf("pacelet-service-sim listening on %s\n", qPrintable(host.baseUrl().toString()));
    if (!demoCard.isEmpty())
        std::printf("pacelet-service-sim qr-card %s\n", qPrintable(demoCard));
    std::fflush(stdout);
    // Connections are served only from here on, as the event loop runs until the process is
    // stopped.
    return QCoreApplication::exec();
}
