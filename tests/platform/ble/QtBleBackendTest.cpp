/*
 * Checks that QtBleBackend::manufacturerBytes puts a device's manufacturer id ahead of that
 * manufacturer's data, and that it gives an empty array when the device advertises no manufacturer
 * data.
 */
#include "platform/ble/QtBleBackend.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>

#include <gtest/gtest.h>

TEST(QtBleBackend, ManufacturerBytesPutTheCompanyIdBeforeThePayload)
{
    QBluetoothDeviceInfo info(QBluetoothAddress(QStringLiteral("F4:A1:B2:C3:D4:E5")), QStringLiteral("VT9"), 0);
    info.setManufacturerData(0x0201, QByteArray::fromHex("aabbf4a1b2c3d4e5"));
    // The id 0x0201 is expected as the bytes 01 02, low byte first, followed by the eight data
    // bytes unchanged.
    EXPECT_EQ(QtBleBackend::manufacturerBytes(info), QByteArray::fromHex("0102aabbf4a1b2c3d4e5"));

    QBluetoothDeviceInfo none(QBluetoothAddress(QStringLiteral("F4:A1:B2:C3:D4:E5")), QStringLiteral("VT9"), 0);
    EXPECT_TRUE(QtBleBackend::manufacturerBytes(none).isEmpty());
}
