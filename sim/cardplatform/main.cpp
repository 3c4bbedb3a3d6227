// pacelet-cardplatform-sim: the card operator's platform on 127.0.0.1.
//   --port N            the port (0: a free one)
//   --make-config DIR   writes business_cipher.xml, cardclient_keys.txt and
//                       secure_element.txt (the load key, for the band)
//                       for this run's fresh key material into DIR
//   --stray, --byte-by-byte, --silent   fault switches (see sim/README.md)
//   --verbose           every packet to standard error
// Prints "pacelet-cardplatform-sim listening on 127.0.0.1:PORT" once ready,
// then "pacelet-cardplatform-sim control on 127.0.0.1:PORT" (its control
// connection, see sim/README.md), and runs until SIGINT or SIGTERM.

#include "sim/cardplatform/CardPlatformSim.h"
#include "sim/cardplatform/SimCardControl.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: pacelet-cardplatform-sim --port N [--make-config DIR] [--stray] [--byte-by-byte] "
                         "[--silent] [--verbose]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int port = -1;
    std::string configDir;
    SimCardFaults faults;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if ((option == "--port" || option == "-p") && hasValue)
            port = std::atoi(argv[++i]);
        else if (option == "--make-config" && hasValue)
            configDir = argv[++i];
        else if (option == "--stray")
            faults.strayBytes = true;
        else if (option == "--byte-by-byte")
            faults.byteByByte = true;
        else if (option == "--silent")
            faults.silent = true;
        else if (option == "--verbose" || option == "-v")
            verbose = true;
        else
            return usage();
    }
    if (port < 0 || port > 65535)
        return usage();

    // SIGINT and SIGTERM are taken by sigwait below, in every thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CardPlatformSim sim;
    sim.setFaults(faults);
    sim.setVerbose(verbose);
    if (!sim.listen(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "pacelet-cardplatform-sim: cannot listen on port %d\n", port);
        return 1;
    }
    if (!configDir.empty() && !sim.writeConfig(configDir)) {
        std::fprintf(stderr, "pacelet-cardplatform-sim: cannot write the configuration into %s\n", configDir.c_str());
        return 1;
    }
    SimCardControl control(sim);
    if (!control.listen()) {
        std::fprintf(stderr, "pacelet-cardplatform-sim: cannot open the control port\n");
        return 1;
    }
    std::printf("pacelet-cardplatform-sim listening on %s\n", sim.address().c_str());
    std::printf("pacelet-cardplatform-sim control on %s\n", control.address().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    control.stop();
    sim.stop();
    return 0;
}
