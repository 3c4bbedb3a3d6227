#include "sim/band/SimBandOptions.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The first band the command line `arguments` asks for.
std::unique_ptr<SimBand> bandFrom(const QStringList &arguments)
{
    QCommandLineParser parser;
    const SimBandOptions options(parser);
    EXPECT_TRUE(parser.parse(QStringList{QStringLiteral("pacelet-band-sim")} + arguments)) << parser.errorText().toStdString();
    QString error;
    QList<SimBand *> bands = options.makeBands(nullptr, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    if (bands.isEmpty())
        return nullptr;
    std::unique_ptr<SimBand> first(bands.takeFirst());
    qDeleteAll(bands);
    return first;
}

// An offer of 512 bytes as the app sends it (size at byte 2, CRC after it).
QByteArray offerOf512()
{
    QByteArray body(16, '\0');
    body[4] = 0x02;
    return body;
}

} // namespace

// A band process started to ignore firmware offers counts each offer and asks
// for no piece of it; without the switch it asks for the first piece at once.
TEST(SimBandOptions, TheIgnoreOfferSwitchMakesABandThatTakesNoOfferUp)
{
    const struct
    {
        QStringList arguments;
        int requests;
    } cases[] = {{{}, 1}, {{QStringLiteral("--rom-ignore-offer")}, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const std::unique_ptr<SimBand> band = bandFrom(c.arguments);
        ASSERT_NE(band, nullptr);
        band->firmware().offer(offerOf512());
        EXPECT_EQ(band->firmware().offers(), 1);
        EXPECT_EQ(band->firmware().requestsSent(), c.requests);
    }
}
