// Feeds arbitrary bytes to the communicator as the wearable's notifications,
// cut into values of arbitrary sizes: reassembly, dispatch, the step-record
// store path and the control answers run on them. The receive buffer must
// stay within its 1024 bytes whatever arrives.
#include "app/PreferenceKeys.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/WatchProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    // The store commits every step packet durably; a memory-backed folder
    // keeps that cheap.
    static QTemporaryDir home(QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/pacelet-fuzz-XXXXXX")
                                                       : QDir::tempPath() + QStringLiteral("/pacelet-fuzz-XXXXXX"));
    Sandbox::setHome(home.path());
    // No band: the central's manager finds nobody and answers go nowhere.
    qputenv("PACELET_BLE", "sim");
    qputenv("PACELET_BANDSOCKET", "pacelet-fuzz-nobody");
    UserDefaults::standardUserDefaults().setObject(QStringLiteral("F4A1B2C3D4E5"), PreferenceKeys::LastWatch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BleCommunicator &communicator = *BleCentral::sharedInstanse().bleCommunicator();
    communicator.resetReceiveBuffer();
    size_t at = 0;
    while (at < size) {
        // Each value's size comes from the input: 1 to 64 bytes.
        const size_t length = size_t(data[at] % 64) + 1;
        ++at;
        if (at >= size)
            break;
        const size_t take = std::min(length, size - at);
        communicator.receivedDataHandler(QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(take)));
        require(communicator.bufferedBytes() >= 0 && communicator.bufferedBytes() <= int(WatchReceiveBufferSize));
        at += take;
    }
    communicator.takeCardReply();
    return 0;
}
