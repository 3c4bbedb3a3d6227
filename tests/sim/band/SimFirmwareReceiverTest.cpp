#include "sim/band/SimFirmwareReceiver.h"

#include <gtest/gtest.h>

namespace {

// An offer body as the app sends it: size (32 bits) at byte 2, CRC after it.
QByteArray offerBody(quint32 size)
{
    QByteArray body(16, '\0');
    for (int i = 0; i < 4; ++i)
        body[2 + i] = char((size >> (8 * (3 - i))) & 0xFF);
    return body;
}

} // namespace

// The simulated band judges the app's bytes: after a bad offer, a good one
// must run and a piece must be refused as "no transfer running".
TEST(FirmwareReceiver, ABadOfferLeavesNoTransferRunning)
{
    const SimFirmwareReceiver::Options options;
    const struct
    {
        const char *name;
        QByteArray body;
    } offers[] = {
        {"short", QByteArray(3, '\0')},
        {"empty image", offerBody(0)},
        {"over the limit", offerBody(92161)},
    };
    for (const auto &o : offers) {
        SCOPED_TRACE(o.name);
        SimFirmwareReceiver receiver(options, [](const QByteArray &) {}, [] { return quint16(1); }, [](qint16) {});
        receiver.offer(offerBody(512));
        ASSERT_TRUE(receiver.receiving());
        receiver.offer(o.body);
        EXPECT_FALSE(receiver.receiving());
        receiver.chunk(QByteArray(12, '\0'));
        EXPECT_EQ(receiver.complaints().last(), "firmware piece with no transfer running");
    }
}
