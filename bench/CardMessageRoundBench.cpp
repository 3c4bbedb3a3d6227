// One message round of the card client with a 1 KiB body: building the
// request packet (triple-DES body and MAC) and parsing a reply of the same
// body (MAC check and decipher), beside bare EVP two-key triple DES
// enciphering and deciphering the same 1024 bytes, the cipher work a round
// cannot do without. Prints the ratio (target <= 4).

#include "bench/RatioReporter.h"

#include "cardclient/core/FM_BYTES.h"
#include "cardclient/core/packet.h"

#include <openssl/evp.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kBodyLength = 1024;
constexpr double kTarget = 4.0;
// Both the request and the reply packets, and the bare EVP cipher, use these same 16 bytes, so
// every side runs two-key triple DES under one key.
const uint8_t kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

std::vector<uint8_t> body()
{
    // Byte i of the body is i * 7 cut to 8 bits, so byte 40 is 280 - 256 = 24; the body is the
    // same on every call and in both benchmarks.
    std::vector<uint8_t> bytes(kBodyLength);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    return bytes;
}

FM_PACKET_OPTIONS withKey(FM_PACKET_OPTIONS options)
{
    std::memcpy(options.key, kKey, sizeof kKey);
    options.counter[3] = 0x2A;
    return options;
}

void BM_CardMessageRound(benchmark::State &state)
{
    const FM_BYTES request(body());
    // The reply is built once, outside the timed loop, with the same key and counter as the
    // request, so the loop times only its parsing; if building it fails, the benchmark is skipped
    // rather than timing a parse of nothing.
    FM_PACKET_OPTIONS replyOptions = withKey(message_packet_options());
    replyOptions.packetClass = 16;
    FM_BYTES reply;
    if (build_packet(replyOptions, request, reply) != 0) {
        state.SkipWithError("reply packet not built");
        return;
    }
    const FM_PACKET_OPTIONS requestOptions = withKey(message_packet_options());
    for (auto _ : state) {
        FM_BYTES packet;
        benchmark::DoNotOptimize(build_packet(requestOptions, request, packet));
        FM_PACKET_INFO info;
        FM_BYTES parsed;
        // The parser is handed the reply without its frame head: the pointer moves past
        // kFrameHeadLength bytes and the length shrinks by the same amount.
        benchmark::DoNotOptimize(parse_reply_packet(kKey, reply.data() + kFrameHeadLength,
                                                    reply.length() - kFrameHeadLength, &info, parsed));
    }
    // Both benchmarks count 1024 bytes per iteration, so their throughputs line up.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyLength));
}

// No IV is passed because the cipher is ECB, and padding is off because 1024 bytes fill whole
// 8-byte DES blocks, so EVP_CipherFinal_ex writes nothing and the output stays exactly kBodyLength
// bytes.
void runEvp(EVP_CIPHER_CTX *context, const EVP_CIPHER *cipher, int encrypt, const uint8_t *in, uint8_t *out)
{
    int written = 0;
    int tail = 0;
    EVP_CipherInit_ex2(context, cipher, kKey, nullptr, encrypt, nullptr);
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_CipherUpdate(context, out, &written, in, static_cast<int>(kBodyLength));
    EVP_CipherFinal_ex(context, out + written, &tail);
}

void BM_BareEvpTripleDes(benchmark::State &state)
{
    // The cipher is fetched once outside the loop, while a fresh context is made and freed in each
    // iteration.
    EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "DES-EDE-ECB", nullptr);
    const std::vector<uint8_t> plain = body();
    std::vector<uint8_t> sealed(kBodyLength);
    std::vector<uint8_t> opened(kBodyLength);
    for (auto _ : state) {
        EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
        runEvp(context, cipher, 1, plain.data(), sealed.data());
        runEvp(context, cipher, 0, sealed.data(), opened.data());
        EVP_CIPHER_CTX_free(context);
        benchmark::DoNotOptimize(opened.data());
    }
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyLength));
}

BENCHMARK(BM_CardMessageRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareEvpTripleDes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_CardMessageRound", "BM_BareEvpTripleDes",
                           "card message round / bare EVP 3DES of a 1 KiB body", kTarget);
    return runBenchmarksWithRatio(argc, argv, reporter, [] {});
}
