#pragma once

#include <cstdint>

struct sockaddr_in;

// The platform's TCP link on POSIX sockets (IPv4).

// "host:port" with a dotted address or a name (resolved with getaddrinfo,
// first IPv4 address), or a bare port on 127.0.0.1; the port is decimal,
// kept modulo 65,536. Returns 0, FM_ERR_SOCKET_ARGUMENT or FM_ERR_SOCKET_IO.
int parse_address(const char *text, sockaddr_in *address);
// SO_REUSEADDR and TCP_NODELAY on. Returns 0 or FM_ERR_SOCKET_IO.
int tcp_set_options(int socket);
// Connects with a non-blocking connect and poll, up to `timeoutMs` (none
// when below 1) or until the card client's waits end (waits.h), which
// counts as a time-out. Sets the descriptor to -1 first and closes the socket on any
// failure. Returns 0, FM_ERR_SOCKET_ARGUMENT, FM_ERR_SOCKET_CREATE,
// FM_ERR_SOCKET_IO, FM_ERR_CONNECT_TIMEOUT or a negative errno.
int tcp_connect(int *descriptor, const char *address, int timeoutMs);
// Closes the socket and sets the descriptor to -1; 0 for no socket.
// Returns 0 or FM_ERR_SOCKET_IO.
int tcp_close(int *descriptor);

// The transport's send function: all bytes, retrying interrupted calls; the
// count sent (fewer when the peer closed) or a negative errno.
int send_all(int socket, const uint8_t *bytes, int32_t length);
// The transport's receive function: waits up to `timeoutMs` for each part
// (no wait below 1), ended as a time-out when the card client's waits end; the count received (fewer when the peer closed), a
// negative errno, or FM_ERR_CONNECT_TIMEOUT.
int recv_with_timeout(int socket, uint8_t *buffer, int32_t length, int timeoutMs);
