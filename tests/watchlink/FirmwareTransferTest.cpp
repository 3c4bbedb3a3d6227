// The firmware transfer byte for byte on a link of plain callbacks: the
// offer for a version report, the pieces the wearable asks for, progress,
// the wait before the link closes, and every request that must go
// unanswered.
#include "tests/watchlink/DirectLink.h"

#include "app/PreferenceKeys.h"
#include "platform/core/ManualTime.h"
#include "platform/core/UserDefaults.h"
#include "sim/band/BandFrames.h"
#include "sim/band/SimFirmwareReceiver.h"
#include "tests/support/TestEnvironment.h"
#include "watchlink/Crc16.h"
#include "watchlink/FirmwareImageFile.h"
#include "watchlink/FirmwareTransferExchange.h"

#include <QMutex>

#include <gtest/gtest.h>

namespace {

// Sequence number carried by every version report this file feeds; a report that gets no offer is
// answered with ackFor of this same number.
constexpr quint16 kReportSequence = 5;

// Byte i is (i*7 + i/256) & 0xFF, so byte 0 is 0, byte 1 is 7 and byte 256 is 1 rather than 0; the
// added i/256 keeps the pattern from repeating every 256 bytes, so a piece taken from a wrong
// offset does not compare equal.
QByteArray imageOf(int size)
{
    QByteArray image;
    for (int i = 0; i < size; ++i)
        image.append(char((i * 7 + i / 256) & 0xFF));
    return image;
}

// Qt's toHex gives lowercase digits, which is why every expected frame in this file is written in
// lowercase.
QString hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex()); }

// The sequence is padded to four hex digits, so ackFor(5) ends its header with "0005" before the
// fixed tail.
QString ackFor(quint16 sequence)
{
    return QStringLiteral("fe01000c4e22%1%2").arg(sequence, 4, 16, QLatin1Char('0')).arg("00010000");
}

// A link with the image VT9 version 13 downloaded, counting the progress
// and the failures the transfer signals.
struct FirmwareLink : DirectLink
{
    // Advanced by the tests to reach the disconnect delay and the stall time-out exactly, one
    // millisecond at a time where the boundary matters.
    ManualTime time;
    // Guards progress and failed: the signal handlers and the readers below take it both times.
    QMutex lock;
    QList<float> progress;
    int failed = 0;

    // The handlers are tied to observer, so they go with it and do not outlive the link.
    FirmwareLink()
    {
        QObject::connect(&transfer(), &FirmwareTransferExchange::progress, &observer, [this](float value) {
            QMutexLocker locker(&lock);
            progress << value;
        });
        QObject::connect(&transfer(), &FirmwareTransferExchange::failed, &observer, [this] {
            QMutexLocker locker(&lock);
            ++failed;
        });
    }

    // ASSERT_TRUE in a void helper returns only from the helper, so a failed write still lets the
    // test run on; the default name matches the model and version set below.
    static void download(const QByteArray &image, const QString &name = QStringLiteral("VT9_13.bin"))
    {
        ASSERT_TRUE(FirmwareImageFile::write(name, image));
        // Version 13 is what report() compares against: its default of 12 is older, so an offer is
        // due.
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("13"), PreferenceKeys::Serverwatchversion);
        UserDefaults::standardUserDefaults().setObject(QStringLiteral("VT9"), PreferenceKeys::Serverwatchmodel);
    }

    FirmwareTransferExchange &transfer() { return communicator.firmwareTransfer(); }
    void report(qint16 version = 12) { feed(BandFrames::versionReport(kReportSequence, version, "VT9")); }
    // Requests default to sequence 40; tests that check a piece's header pass their own, as 41
    // below.
    void ask(quint32 offset, quint32 size, quint16 sequence = 40) { feed(SimFirmwareReceiver::request(sequence, offset, size)); }

    // Returns whatever has arrived even if the wait times out, the EXPECT_TRUE having recorded
    // that failure.
    QList<float> progressWhenCount(int count)
    {
        EXPECT_TRUE(TestEnvironment::waitUntil([&] {
            QMutexLocker locker(&lock);
            return progress.size() >= count;
        }));
        QMutexLocker locker(&lock);
        return progress;
    }
};

TEST(FirmwareTransfer, OffersImagesUpToTheLimitAndOtherwiseAcknowledgesAndForgetsTheImage)
{
    struct Case
    {
        int size;
        bool offered;
    };
    // 92160 is offered and 92161 is not, so the size limit lies exactly between them; 0 is
    // refused, and -1 stands for no image under the name the preferences give.
    for (const Case &c : {Case{1, true}, Case{92160, true}, Case{0, false}, Case{92161, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.size);
        FirmwareLink link;
        if (c.size >= 0)
            FirmwareLink::download(imageOf(c.size));
        else
            FirmwareLink::download(imageOf(10), QStringLiteral("VT9_14.bin")); // not the one the preferences name
        link.report();
        UserDefaults &prefs = UserDefaults::standardUserDefaults();
        ASSERT_EQ(link.written.size(), 1);
        if (c.offered) {
            // The offer is 24 bytes: a fixed 10-byte head, the image size as a 32-bit value at 10,
            // its CRC at 14, then eight zero bytes.
            const QByteArray offer = QByteArray::fromHex(link.written.first().toLatin1());
            ASSERT_EQ(offer.size(), 24);
            EXPECT_EQ(hex(offer.left(10)), "fe0100184e22000500" "04");
            EXPECT_EQ(BandFrames::readU32(offer, 10), quint32(c.size));
            EXPECT_EQ(BandFrames::readU16(offer, 14), Crc16::ccittFalse(imageOf(c.size)));
            EXPECT_EQ(hex(offer.mid(16)), "0000000000000000");
            EXPECT_EQ(link.transfer().phase(), RomUpdateOffered);
            EXPECT_TRUE(link.communicator.updaterom());
            EXPECT_EQ(prefs.stringForKey(PreferenceKeys::Serverwatchversion), "13");
        } else {
            // With no offer the report is simply acknowledged under its own sequence.
            EXPECT_EQ(link.written.first(), ackFor(kReportSequence));
            EXPECT_EQ(link.transfer().phase(), RomUpdateIdle);
            EXPECT_FALSE(link.communicator.updaterom());
            // Both preferences go back to "0", so the image is forgotten rather than offered
            // again.
            EXPECT_EQ(prefs.stringForKey(PreferenceKeys::Serverwatchversion), "0");
            EXPECT_EQ(prefs.stringForKey(PreferenceKeys::Serverwatchmodel), "0");
        }
    }
}

TEST(FirmwareTransfer, TheOfferCarriesTheCrcOfTheWholeImage)
{
    FirmwareLink link;
    // "123456789" is the standard check input for CRC-16/CCITT-FALSE, whose check value 0x29b1
    // appears after the size 00000009 in the expected frame.
    FirmwareLink::download("123456789");
    link.report();
    ASSERT_EQ(link.written.size(), 1);
    EXPECT_EQ(link.written.first(), "fe0100184e220005" "0004" "00000009" "29b1" "0000000000000000");
}

TEST(FirmwareTransfer, ABandAlreadyOnTheDownloadedVersionGetsNoOffer)
{
    FirmwareLink link;
    FirmwareLink::download(imageOf(100));
    link.report(13); // already runs the downloaded version
    ASSERT_EQ(link.written.size(), 1);
    EXPECT_EQ(link.written.first(), ackFor(kReportSequence));
    EXPECT_EQ(link.transfer().phase(), RomUpdateIdle);
}

TEST(FirmwareTransfer, TheLastPieceIsCutToTheImageAndTheLinkClosesAfterTheWait)
{
    FirmwareLink link;
    const QByteArray image = imageOf(92160);
    FirmwareLink::download(image);
    link.report();
    // Only 160 of the 256 bytes asked for remain past 92000, so the piece is cut to 160.
    link.ask(92000, 256, 41);
    ASSERT_EQ(link.written.size(), 2);
    const QByteArray piece = QByteArray::fromHex(link.written.last().toLatin1());
    // 18 header bytes plus the 160 image bytes; the header ends with 000000a0 (160) and 00016760
    // (92000).
    ASSERT_EQ(piece.size(), 178);
    EXPECT_EQ(hex(piece.left(18)), "fe0100b24e220029" "0007" "000000a0" "00016760");
    EXPECT_EQ(piece.mid(18), image.mid(92000));
    EXPECT_EQ(link.transfer().phase(), RomUpdateDone);
    EXPECT_FALSE(link.communicator.updaterom());
    EXPECT_EQ(link.transfer().heldBytes(), 0) << "the image is let go after the last piece";

    const QList<float> progress = link.progressWhenCount(2);
    ASSERT_EQ(progress.size(), 2);
    // Progress reports each request's offset over the image size, then 1.0 once the last piece has
    // gone.
    EXPECT_NEAR(progress.at(0), 92000.0 / 92160.0, 1e-6);
    EXPECT_EQ(progress.at(1), 1.0f);

    // One millisecond short of the delay nothing closes; the next millisecond closes the link
    // exactly once.
    link.time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs - 1);
    EXPECT_EQ(link.closed, 0);
    link.time.advance(1);
    EXPECT_EQ(link.closed, 1);
}

TEST(FirmwareTransfer, PiecesFollowTheRequestsInTheirOrderWithProgress)
{
    FirmwareLink link;
    const QByteArray image = imageOf(1000);
    FirmwareLink::download(image);
    link.report();
    link.ask(0, 400);
    // This request reaches the end of the 1000-byte image, so its piece is cut to 200 bytes and
    // the transfer is done.
    link.ask(800, 400);
    // Not served: the transfer ended with the piece before, so only the offer and two pieces were
    // written.
    link.ask(400, 400);
    ASSERT_EQ(link.written.size(), 3);
    EXPECT_EQ(QByteArray::fromHex(link.written.at(1).toLatin1()).mid(18), image.left(400));
    EXPECT_EQ(QByteArray::fromHex(link.written.at(2).toLatin1()).mid(18), image.mid(800));
    // The piece that reaches the end ended the transfer: what follows is not served.
    EXPECT_EQ(link.transfer().phase(), RomUpdateDone);
    const QList<float> progress = link.progressWhenCount(3);
    // Offsets 0 and 800 over 1000 give 0 and 0.8, then 1.0 for the final piece.
    EXPECT_EQ(progress, (QList<float>{0.0f, 0.8f, 1.0f}));
}

TEST(FirmwareTransfer, RequestsThatDoNotFitTheOfferedImageGetNoAnswer)
{
    struct Case
    {
        const char *what;
        quint32 offset;
        quint32 size;
    };
    const int total = 92160;
    // 0xFFFFFFF0 plus 0x20 overflows 32 bits to 0x10, which would look in range if offset and size
    // were added unchecked.
    for (const Case &c : {Case{"size 0", 0, 0}, Case{"at the end", total, 16}, Case{"past the end", total + 100, 16},
                          Case{"offset that would wrap", 0xFFFFFFF0u, 0x20}, Case{"a piece too long for a frame", 0, 70000}}) {
        SCOPED_TRACE(c.what);
        FirmwareLink link;
        FirmwareLink::download(imageOf(total));
        link.report();
        // As the first request and in the middle of the transfer.
        link.ask(c.offset, c.size);
        // Only the offer was written; the bad request neither answered nor started anything.
        EXPECT_EQ(link.written.size(), 1);
        EXPECT_EQ(link.transfer().phase(), RomUpdateOffered) << "the transfer has not started";
        link.ask(0, 128);
        // Asked again mid-transfer: the count rises only by the good piece before it.
        link.ask(c.offset, c.size);
        EXPECT_EQ(link.written.size(), 2);
        // A good request after the bad one is still served, so the bad one did not end the
        // transfer.
        link.ask(128, 128);
        EXPECT_EQ(link.written.size(), 3) << "good requests are still served";
        EXPECT_EQ(link.transfer().phase(), RomUpdateSending);
    }
}

TEST(FirmwareTransfer, NothingIsServedWithoutAnOffer)
{
    FirmwareLink link;
    FirmwareLink::download(imageOf(100));
    link.ask(0, 16);
    EXPECT_TRUE(link.written.isEmpty());
    EXPECT_EQ(link.transfer().phase(), RomUpdateIdle);
}

TEST(FirmwareTransfer, PiecesComeFromTheImageThatWasOfferedUntilTheNextOffer)
{
    FirmwareLink link;
    const QByteArray first = imageOf(300);
    FirmwareLink::download(first);
    link.report();
    // A new download after the offer must not change what is served: pieces come from the image
    // held since the offer.
    FirmwareLink::download(QByteArray(300, 'x'));
    link.ask(0, 100);
    EXPECT_EQ(QByteArray::fromHex(link.written.last().toLatin1()).mid(18), first.left(100));

    // The new offer takes up the image now on disk, so the next piece is all 'x'.
    link.report();
    link.ask(0, 100);
    EXPECT_EQ(QByteArray::fromHex(link.written.last().toLatin1()).mid(18), QByteArray(100, 'x'));
}

TEST(FirmwareTransfer, ALostLinkEndsTheTransferAndTellsTheDisplay)
{
    FirmwareLink link;
    FirmwareLink::download(imageOf(1000));
    link.report();
    link.ask(0, 100);
    // The link drops after one piece, mid-transfer.
    link.communicator.linkClosed();
    EXPECT_EQ(link.transfer().phase(), RomUpdateIdle);
    EXPECT_FALSE(link.communicator.updaterom()) << "later syncs close their links again";
    EXPECT_EQ(link.transfer().heldBytes(), 0);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] {
        QMutexLocker locker(&link.lock);
        return link.failed == 1;
    }));
    // Still only the offer and the first piece: a dropped transfer serves nothing more.
    link.ask(100, 100);
    EXPECT_EQ(link.written.size(), 2);
    // No close follows, since the close after the wait comes only after a finished transfer.
    link.time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs);
    EXPECT_EQ(link.closed, 0);
}

// A band that stops asking with the link up: the transfer ends after the
// wait, counted from the offer or from the last piece, and lets the link go.
// An update under way is said to have stopped; an offer the band never took
// up ends without a word and is not made again before the next firmware
// check. Either way a request that comes later is not served: the update
// the user was told about does not go on unseen.
TEST(FirmwareTransfer, ABandThatAsksForNoPieceForThirtySecondsEndsTheTransfer)
{
    const struct
    {
        const char *name;
        bool pieceFirst;
        int failed;
        const char *serverVersion;
    } cases[] = {
        {"after the offer", false, 0, "0"},
        {"after a piece", true, 1, "13"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FirmwareLink link;
        FirmwareLink::download(imageOf(1000));
        link.report();
        EXPECT_TRUE(link.installHeld);
        if (c.pieceFirst) {
            // The piece arrives one millisecond before the stall limit, so the wait starts again
            // from it.
            link.time.advance(FirmwareTransferExchange::StallTimeoutMs - 1);
            link.ask(0, 100);
        }
        // Counted from the offer, or from the piece, the limit is not yet reached.
        link.time.advance(FirmwareTransferExchange::StallTimeoutMs - 1);
        EXPECT_TRUE(link.installHeld);
        link.time.advance(1);
        EXPECT_FALSE(link.installHeld) << "the link is let go";
        EXPECT_FALSE(link.communicator.updaterom());
        EXPECT_EQ(link.closed, 0) << "the band may stay linked: syncs leave its link open";
        const qsizetype written = link.written.size();
        link.ask(100, 900);
        EXPECT_EQ(link.written.size(), written) << "a late request is not served";
        // Only an offer never taken up resets the version to "0", so it is not offered again
        // before the next check; after a piece it stays "13".
        EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::Serverwatchversion),
                  QString::fromLatin1(c.serverVersion));
        // Waits past the limit again and processes events, so a failed signal still on its way is
        // counted before it is read.
        link.time.advance(FirmwareTransferExchange::StallTimeoutMs);
        TestEnvironment::processEvents();
        QMutexLocker locker(&link.lock);
        EXPECT_EQ(link.failed, c.failed);
    }
}

// An offer on a link where no frame goes out never reached the band: it
// neither holds the link nor ends in a stopped update.
TEST(FirmwareTransfer, AnOfferThatCouldNotBeSentHoldsNothing)
{
    FirmwareLink link;
    FirmwareLink::download(imageOf(1000));
    // Nothing can be written, so the offer never leaves.
    link.linked = false;
    link.report();
    EXPECT_FALSE(link.installHeld);
    EXPECT_FALSE(link.communicator.updaterom());
    // A full stall time passes with no stopped update reported.
    link.time.advance(FirmwareTransferExchange::StallTimeoutMs);
    TestEnvironment::processEvents();
    QMutexLocker locker(&link.lock);
    EXPECT_EQ(link.failed, 0);
}

TEST(FirmwareTransfer, ASyncEndDuringTheTransferLeavesTheLinkOpen)
{
    FirmwareLink link;
    FirmwareLink::download(imageOf(1000));
    link.report();
    // A sync ending right after the offer leaves the link open.
    link.feed(BandFrames::syncDone(9, 80, false, 0, 0));
    link.ask(0, 100);
    link.feed(BandFrames::syncDone(10, 80, false, 0, 0));
    EXPECT_EQ(link.closed, 0);
    // Reaches the end of the 1000-byte image and ends the transfer, so the following sync end is
    // free to close.
    link.ask(100, 900);
    link.feed(BandFrames::syncDone(11, 80, false, 0, 0));
    EXPECT_EQ(link.closed, 1) << "once the transfer has ended, a sync's end closes the link";
}

// A firmware install whose last piece goes out while the link's sync still
// runs: the close after the install waits for the sync, whose own end closes
// the link; the records after the wait are still stored.
TEST(FirmwareTransfer, TheCloseAfterTheLastPieceLeavesARunningSyncItsLink)
{
    FirmwareLink link;
    FirmwareLink::download(imageOf(1000));
    link.report();
    // A sync is running when the whole image is then asked for in one request.
    link.communicator.sendSyncCmd();
    link.ask(0, 1000);
    ASSERT_EQ(link.transfer().phase(), RomUpdateDone);
    // Step records arrive 1000 ms before the disconnect delay runs out, while the sync is still
    // going.
    link.time.advance(FirmwareTransferExchange::DefaultDisconnectDelayMs - 1000);
    link.feed(BandFrames::stepRecords2(12, 1700000000, {BandRecord{1700000600, 50, 1}}, 10, 20));
    // The delay has now run out in full, yet the link stays open for the sync.
    link.time.advance(1000);
    EXPECT_EQ(link.closed, 0) << "the sync keeps its link";
    // The sync's own end closes the link and is reported as Done, with its records kept.
    link.feed(BandFrames::syncDone(13, 80, false, 0, 0));
    EXPECT_EQ(link.closed, 1) << "the sync's end closes it";
    EXPECT_EQ(link.syncEnds, QList<StepSyncExchange::Outcome>{StepSyncExchange::Outcome::Done});
}

} // namespace
