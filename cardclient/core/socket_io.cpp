/*
 * Gives the client its IPv4 TCP stream. An address text becomes a sockaddr_in, and a socket is
 * opened with SO_REUSEADDR and TCP_NODELAY. tcp_connect connects it, with a non-blocking connect
 * bounded by waits_poll when a timeout is given. send_all and recv_with_timeout loop until the
 * whole length has moved, the peer closes or an error occurs. They return negative errno values or
 * FM_ERR codes.
 */
#include "cardclient/core/socket_io.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/debug_log.h"
#include "cardclient/core/waits.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char *kLoopback = "127.0.0.1";
// Ports wrap at 65536: a port text of 70000 gives 4464.
constexpr unsigned long kPortModulus = 65536;

int resolve(const std::string &host, in_addr *out)
{
    // A dotted numeric host is taken as is; any other host goes through getaddrinfo, and its first
    // IPv4 result is used.
    if (inet_pton(AF_INET, host.c_str(), out) == 1)
        return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        trace_log("cannot resolve %s", host.c_str());
        return FM_ERR_SOCKET_IO;
    }
    *out = reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return 0;
}

void setBlocking(int socket, bool blocking)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    // When F_GETFL fails, the mode is left unchanged.
    if (flags >= 0)
        fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// Waits for a non-blocking connect to finish.
int finishConnect(int socket, int timeoutMs)
{
    int ready = 0;
    do {
        ready = waits_poll(socket, POLLOUT, timeoutMs);
    } while (ready == -1 && errno == EINTR);
    // Waits that ended are a connect that timed out early.
    if (ready == 0 || ready == kWaitsEnded) {
        trace_log(ready == 0 ? "connect timed out" : "connect ended with the waits");
        return FM_ERR_CONNECT_TIMEOUT;
    }
    // A poll error other than an interrupt is returned as negated errno.
    if (ready < 0)
        return -errno;
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR holds the outcome of the pending connect; a refusal comes back as its negated
    // errno.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return -errno;
    return error == 0 ? 0 : -error;
}

int connectSocket(int socket, const sockaddr_in &address, int timeoutMs)
{
    // A timeout below 1 ms means a plain blocking connect, bounded only by the system.
    if (timeoutMs < 1)
        return connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 ? 0 : -errno;
    setBlocking(socket, false);
    int result = 0;
    if (connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        result = (errno == EINPROGRESS || errno == EINTR) ? finishConnect(socket, timeoutMs) : -errno;
    // Blocking mode is restored on every path, so the later sends and receives block and rely on
    // their own waits.
    setBlocking(socket, true);
    return result;
}

// One call of a send or receive loop: 1 to go on (an interrupted call
// included), 0 when the peer closed, or a negative errno.
int countStep(ssize_t count, int32_t &done)
{
    if (count < 0)
        return errno == EINTR ? 1 : -errno;
    if (count == 0)
        return 0;
    // Example: 10 bytes done and a call moving 6 gives 16, and the loop goes on.
    done += static_cast<int32_t>(count);
    return 1;
}

} // namespace

int parse_address(const char *text, sockaddr_in *address)
{
    if (!text || !*text || !address) {
        trace_log("address is missing");
        return FM_ERR_SOCKET_ARGUMENT;
    }
    const std::string all(text);
    // Everything after the last colon is the port. A text with no colon is all port, on 127.0.0.1.
    // A port text that is not a number gives port 0.
    const size_t colon = all.rfind(':');
    const std::string host = colon == std::string::npos ? kLoopback : all.substr(0, colon);
    const std::string port = colon == std::string::npos ? all : all.substr(colon + 1);
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_port = htons(static_cast<uint16_t>(std::strtoul(port.c_str(), nullptr, 10) % kPortModulus));
    return resolve(host, &address->sin_addr);
}

int tcp_set_options(int socket)
{
    const int on = 1;
    const protoent *tcp = getprotobyname("TCP");
    // Falls back to IPPROTO_TCP when the protocol database has no TCP entry.
    const int level = tcp ? tcp->p_proto : IPPROTO_TCP;
    if (setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || setsockopt(socket, level, TCP_NODELAY, &on, sizeof on) != 0)
        return FM_ERR_SOCKET_IO;
    return 0;
}

int tcp_connect(int *descriptor, const char *address, int timeoutMs)
{
    if (!descriptor)
        return FM_ERR_SOCKET_ARGUMENT;
    *descriptor = -1;
    sockaddr_in peer{};
    const int parsed = parse_address(address, &peer);
    if (parsed != 0)
        return parsed;
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        trace_log("unable to create socket");
        return FM_ERR_SOCKET_CREATE;
    }
    int result = tcp_set_options(socket);
    if (result == 0)
        result = connectSocket(socket, peer, timeoutMs);
    if (result != 0) {
        tcp_close(&socket);
        return result;
    }
    *descriptor = socket;
    return 0;
}

int tcp_close(int *descriptor)
{
    if (!descriptor || *descriptor < 0) {
        trace_log("Invalid ServerSocketFD");
        return 0;
    }
    const int socket = *descriptor;
    *descriptor = -1;
    // Linux releases the descriptor even when close is interrupted, so it is
    // never closed twice.
    if (close(socket) != 0 && errno != EINTR) {
        trace_log("close failed");
        return FM_ERR_SOCKET_IO;
    }
    return 0;
}

int send_all(int socket, const uint8_t *bytes, int32_t length)
{
    int32_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL: a peer that went away is a failed send, not a SIGPIPE.
        const int step = countStep(::send(socket, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL), sent);
        if (step <= 0)
            return step < 0 ? step : sent;
    }
    return sent;
}

int recv_with_timeout(int socket, uint8_t *buffer, int32_t length, int timeoutMs)
{
    int32_t received = 0;
    while (received < length) {
        // The timeout bounds each wait for data, not the whole receive. With a timeout of 0 or
        // less, recv blocks without a limit.
        if (timeoutMs > 0) {
            const int ready = waits_poll(socket, POLLIN, timeoutMs);
            if (ready == -1 && errno == EINTR)
                continue;
            if (ready == -1)
                return FM_ERR_SOCKET_IO;
            if (ready == kWaitsEnded) {
                trace_log("receive ended with the waits");
                return FM_ERR_CONNECT_TIMEOUT;
            }
            if (ready == 0) {
                trace_log("poll failed");
                trace_log("timed out waiting for connection");
                return FM_ERR_CONNECT_TIMEOUT;
            }
        }
        const int step = countStep(::recv(socket, buffer + received, static_cast<size_t>(length - received), 0), received);
        if (step <= 0)
            return step < 0 ? step : received;
    }
    return received;
}
