#include "platform/ble/QtBleModule.h"
#include "tests/support/LoadedLibraries.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// Qt Bluetooth and the module are loaded only when the first manager for
// real hardware is made; that manager reports its first state through the
// seam's signal like any other.
TEST(QtBleModule, LoadsQtBluetoothOnlyWhenTheFirstManagerIsMade)
{
    QtBleModule module({QStringLiteral(PACELET_BLE_MODULE)});
    EXPECT_FALSE(isLibraryLoaded(QStringLiteral("libQt6Bluetooth")));
    EXPECT_FALSE(isLibraryLoaded(QStringLiteral("pacelet_ble_qt")));

    std::unique_ptr<BleBackend> backend = module.makeBackend();
    ASSERT_TRUE(module.load()) << qPrintable(module.problem());
    EXPECT_TRUE(module.problem().isEmpty());
    EXPECT_TRUE(isLibraryLoaded(QStringLiteral("libQt6Bluetooth")));
    QSignalSpy states(backend.get(), &BleBackend::stateChanged);
    ASSERT_TRUE(states.wait(5000));
    EXPECT_EQ(states.first().first().value<BleBackend::ManagerState>(), backend->state());
}

TEST(QtBleModule, AModuleThatCannotBeLoadedMakesManagersOfAPhoneWithoutBluetoothLe)
{
    const QString missing = QStringLiteral("/nonexistent/libpacelet_ble_qt.so");
    // The next path is tried when one fails; none loads here.
    QtBleModule module({missing, QStringLiteral("/nonexistent/other.so")});
    std::unique_ptr<BleBackend> backend = module.makeBackend();
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(module.load());
    EXPECT_TRUE(module.problem().contains(missing)) << qPrintable(module.problem());
    EXPECT_TRUE(module.problem().contains(QStringLiteral("other.so"))) << qPrintable(module.problem());

    EXPECT_EQ(backend->state(), BleBackend::ManagerState::Unsupported);
    QSignalSpy states(backend.get(), &BleBackend::stateChanged);
    ASSERT_TRUE(states.wait(1000));
    EXPECT_EQ(states.first().first().value<BleBackend::ManagerState>(), BleBackend::ManagerState::Unsupported);
    // A connection asked of it fails at once rather than never being answered.
    QSignalSpy failed(backend.get(), &BleBackend::peripheralConnectFailed);
    backend->connectPeripheral(QStringLiteral("F4:A1:B2:C3:D4:E5"));
    EXPECT_EQ(failed.count(), 1);
}
