// The memory a reply without an announced length takes before the client's
// body limit stops it: a hostile host sends an endless chunked body to a
// request with the default limit (8 MiB). Reports how much the process's
// peak resident memory grew during the request and how much the host got
// out (target: both near the limit, not the gigabyte the host offers).

#include "platform/core/Sandbox.h"
#include "platform/net/HttpClient.h"
#include "sim/servicehost/EndlessChunkedPeer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kHostOffersBytes = 1024LL * 1024 * 1024;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kKiBPerMiB = 1024.0;

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 where there is none.
qint64 statusKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Resets the peak resident memory to the current one.
void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

void BM_EndlessChunkedReply(benchmark::State &state)
{
    for (auto _ : state) {
        EndlessChunkedPeer peer(kHostOffersBytes);
        if (!peer.listen()) {
            state.SkipWithError("the host does not listen");
            return;
        }
        resetPeak();
        const qint64 before = statusKiB("VmRSS");
        std::optional<HttpResult> result;
        HttpClient::send(HttpRequest::get(peer.url()), nullptr, [&](const HttpResult &r) { result = r; });
        while (!result)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 peak = statusKiB("VmHWM");
        if (result->error != HttpResult::Error::TooLarge)
            state.SkipWithError("the reply did not end as too large");
        state.counters["peak_rss_growth_MiB"] = double(peak - before) / kKiBPerMiB;
        state.counters["host_sent_MiB"] = double(peer.sent()) / kMiB;
    }
}

BENCHMARK(BM_EndlessChunkedReply)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Sandbox::setHome(home.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
