// Feeds arbitrary bytes to the communicator as the wearable's notifications,
// cut into values of arbitrary sizes: reassembly, dispatch, the exchanges
// (step sync, version report, handshake), the link actions and the control
// answers run on them. Every answer is taken as written. Each input meets a
// new communicator, so no state carries from one input to the next; records
// go to a sink that only counts them, the preferences live in memory and the
// user log's entries are only counted, so memory stays flat and nothing
// waits on a disk. The receive buffer must stay within its 1024 bytes
// whatever arrives.
#include "FuzzRequire.h"
#include "app/WBLogSingleton.h"
#include "platform/core/Sandbox.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/CardTunnelExchange.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/LinkPreferences.h"
#include "watchlink/StepRecordSink.h"
#include "watchlink/WatchProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

struct CountingSink : StepRecordSink
{
    qint64 records = 0;
    std::optional<int> storeStepRecords(const QList<Watch_Data> &batch) override
    {
        records += batch.size();
        return int(batch.size());
    }
    void updateDevice(const QString &, const QString &, const QString &) override {}
    void updateBattery(const QString &, int) override {}
};

struct MemoryPreferences : LinkPreferences
{
    QString boundWatchMac() const override { return QStringLiteral("F4A1B2C3D4E5"); }
    qint64 serverFirmwareVersion() const override { return 15; }
    QString serverFirmwareModel() const override { return QStringLiteral("VT9"); }
    QDateTime firmwareQueryTime() const override { return QDateTime(); }
    bool screenLightOn() const override { return true; }
    void recordSyncDone(int, const QDateTime &, const std::optional<SingleAlarm> &) override {}
    QString recordVersion(const QString &, const QString &) override { return QStringLiteral("F4A1B2C3D4E5"); }
    void resetServerFirmware() override {}
};

int reason = ConnectReasonSync;
qint64 logBytes = 0;
const auto sink = std::make_shared<CountingSink>();
const auto preferences = std::make_shared<MemoryPreferences>();

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    // The preferences the frame builders read are looked up here; nothing is
    // written.
    static QTemporaryDir home(QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/pacelet-fuzz-XXXXXX")
                                                       : QDir::tempPath() + QStringLiteral("/pacelet-fuzz-XXXXXX"));
    Sandbox::setHome(home.path());
    WBLogSingleton::sharedSingleTon().setSink([](const QByteArray &entries) { logBytes += entries.size(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The central runs the reason's action on link-ready; here the
    // communicator runs it itself, so every action's sender is fuzzed.
    static BleCommunicator *running = nullptr;
    BleCommunicator link(WatchLink{
        [](const QByteArray &) { return true; },
        [] { return reason; },
        [] {},
        [] {},
        [](bool) {},
        [](LinkAction action) {
            if (running)
                running->perform(action);
        },
        {},
    }, LinkCollaborators{sink, preferences, {}, {}});
    running = &link;
    // The first byte picks the connect reason, so every link-ready action runs.
    reason = data[0] % (ConnectReasonClosePairing + 2);
    size_t at = 1;
    while (at < size) {
        // Each value's size comes from the input: 1 to 64 bytes.
        const size_t length = size_t(data[at] % 64) + 1;
        ++at;
        if (at >= size)
            break;
        const size_t take = std::min(length, size - at);
        link.receivedDataHandler(QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(take)));
        require(link.bufferedBytes() >= 0 && link.bufferedBytes() <= int(WatchReceiveBufferSize));
        at += take;
    }
    link.cardTunnel().takeReply();
    link.linkClosed();
    running = nullptr;
    return 0;
}
