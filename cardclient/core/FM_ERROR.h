#pragma once

#include <cstdint>

// The core's local failure codes: negative 32-bit values 0x80MMxxxx, the
// module MM being 0x00 server error packets, 0x02 RSA, 0x0a session memory
// and randomness, 0x0b sockets, 0x0c the core. The core returns 0, one of
// these, -1 where said, or a positive refusal status of the platform.
namespace fm_error_detail {
constexpr int32_t code(uint32_t bits) { return static_cast<int32_t>(bits); }
}

enum FM_ERROR : int32_t {
    // The platform answered with an error packet; its code n is added.
    FM_ERR_SERVER_PACKET = fm_error_detail::code(0x80000000u),
    FM_ERR_RSA_KEY_SIZE = fm_error_detail::code(0x80020301u),
    FM_ERR_RSA_KEY = fm_error_detail::code(0x80020302u),
    FM_ERR_ATTACH_MEMORY = fm_error_detail::code(0x800a0102u),
    FM_ERR_RANDOM_SIZE = fm_error_detail::code(0x800a0301u),
    FM_ERR_SOCKET_ARGUMENT = fm_error_detail::code(0x800b0101u),
    FM_ERR_SOCKET_MEMORY = fm_error_detail::code(0x800b0102u),
    FM_ERR_SOCKET_CREATE = fm_error_detail::code(0x800b0104u),
    // Send, receive (time-outs included), poll, close or look-up failed.
    FM_ERR_SOCKET_IO = fm_error_detail::code(0x800b0105u),
    FM_ERR_EMPTY_FRAME = fm_error_detail::code(0x800b0106u),
    FM_ERR_CONNECT_TIMEOUT = fm_error_detail::code(0x800b0107u),
    FM_ERR_EMPTY_PACKET = fm_error_detail::code(0x800b010au),
    FM_ERR_NO_MEMORY = fm_error_detail::code(0x800c0101u),
    FM_ERR_CONFIG_SOURCE = fm_error_detail::code(0x800c0201u),
    FM_ERR_KEY_INDEX = fm_error_detail::code(0x800c0202u),
    FM_ERR_KEY_EXPONENT = fm_error_detail::code(0x800c0203u),
    FM_ERR_CONFIG_KIND = fm_error_detail::code(0x800c0205u),
    FM_ERR_CONFIG_NOT_LOADED = fm_error_detail::code(0x800c0206u),
    FM_ERR_KEY_BLOCK = fm_error_detail::code(0x800c0301u),
    FM_ERR_PADDING = fm_error_detail::code(0x800c0401u),
    FM_ERR_BLOCK_LENGTH = fm_error_detail::code(0x800c0402u),
    FM_ERR_PACKET_FORMAT = fm_error_detail::code(0x800c0501u),
    FM_ERR_PACKET_MARKER = fm_error_detail::code(0x800c0503u),
    FM_ERR_PACKET_CONTROL = fm_error_detail::code(0x800c0504u),
    FM_ERR_TLV_LENGTH = fm_error_detail::code(0x800c0505u),
    FM_ERR_MAC = fm_error_detail::code(0x800c0506u),
    FM_ERR_CRC = fm_error_detail::code(0x800c0507u),
    FM_ERR_SESSION_MISMATCH = fm_error_detail::code(0x800c0508u),
    FM_ERR_TIME_STAMP = fm_error_detail::code(0x800c0509u),
    FM_ERR_TLV_NO_DATA = fm_error_detail::code(0x800c050bu),
    FM_ERR_TLV_NOT_FOUND = fm_error_detail::code(0x800c050cu),
    FM_ERR_LIST_EMPTY = fm_error_detail::code(0x800c050du),
    FM_ERR_NO_SEND_CALLBACK = fm_error_detail::code(0x800c0601u),
    FM_ERR_NO_SOCKET = fm_error_detail::code(0x800c0604u),
    FM_ERR_BAD_RESPONSE = fm_error_detail::code(0x800c0701u),
    FM_ERR_STATUS_1106 = fm_error_detail::code(0x800c0711u),
    FM_ERR_BAD_ARGUMENT = fm_error_detail::code(0x800c0715u),
    // No session; the retry reopens one.
    FM_ERR_NOT_SIGNED_IN = fm_error_detail::code(0x800c0716u),
    FM_ERR_STATUS_1044 = fm_error_detail::code(0x800c0717u),
    FM_ERR_STATUS_1045 = fm_error_detail::code(0x800c0718u),
    FM_ERR_STATUS_1040 = fm_error_detail::code(0x800c0719u),
    FM_ERR_STATUS_1031 = fm_error_detail::code(0x800c071au),
    FM_ERR_LIST_FULL = fm_error_detail::code(0x800c071cu),
    FM_ERR_SW_NOT_FOUND = fm_error_detail::code(0x800c0803u),
    FM_ERR_NO_READER = fm_error_detail::code(0x800c0804u),
    FM_ERR_READER_CONNECT = fm_error_detail::code(0x800c0806u),
    FM_ERR_NO_TRANSMIT_CALLBACK = fm_error_detail::code(0x800c0808u),
    FM_ERR_NO_CONNECT_CALLBACK = fm_error_detail::code(0x800c0809u),
    FM_ERR_NO_DISCONNECT_CALLBACK = fm_error_detail::code(0x800c0813u),
    FM_ERR_CHANNEL_RANGE = fm_error_detail::code(0x800c0900u),
};

// The code of an error packet from the platform with packet code n.
constexpr int32_t fm_err_server_packet(int n)
{
    return static_cast<int32_t>(0x80000000u + static_cast<uint32_t>(n));
}
