/*
 * Opens a TCP listening socket bound to the loopback address only.
 */
#include "sim/cardplatform/SimLoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int openLoopbackListener(uint16_t port, int backlog, uint16_t &bound)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return -1;
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    // getsockname reads the bound port back. This is how a request for port 0 learns the free port
    // the system picked, and that port is written to bound.
    socklen_t size = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, backlog) != 0
        || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        close(listener);
        return -1;
    }
    bound = ntohs(address.sin_port);
    return listener;
}
