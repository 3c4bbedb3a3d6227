#include "watchlink/FirmwareTransferExchange.h"

#include "watchlink/BleCommunicator.h"
#include "watchlink/FirmwareImageFile.h"
#include "watchlink/LinkLog.h"
#include "watchlink/LinkPreferences.h"
#include "watchlink/RomChunkRequest.h"
#include "watchlink/WatchDispatcher.h"
#include "watchlink/WatchFrameBuilder.h"


FirmwareTransferExchange::FirmwareTransferExchange(BleCommunicator &communicator, std::function<bool()> syncRunning)
    : m_communicator(communicator)
    , m_syncRunning(std::move(syncRunning))
{
    m_disconnect.setSingleShot(true);
    m_disconnect.setInterval(DefaultDisconnectDelayMs);
    connect(&m_disconnect, &Timer::timeout, this, [this] {
        // The install is over with this close: whoever waited gets the link
        // once it has closed (or, left open below, at once).
        holdLink(false);
        // A sync on the same link is not cut mid-records: it closes the link
        // itself when it ends, the transfer being over.
        if (m_syncRunning && m_syncRunning()) {
            LinkLog::write(QStringLiteral("firmware installed: the link is left to the running sync"));
            return;
        }
        // A page or a bind that took the link since closes it when it is done.
        if (m_communicator.linkTakenForOtherWork()) {
            LinkLog::write(QStringLiteral("firmware installed: the link is left to its new owner"));
            return;
        }
        if (m_communicator.link().close)
            m_communicator.link().close();
    });
    m_stall.setSingleShot(true);
    m_stall.setInterval(StallTimeoutMs);
    connect(&m_stall, &Timer::timeout, this, &FirmwareTransferExchange::stalled);
}

void FirmwareTransferExchange::stalled()
{
    if (!updaterom())
        return;
    const bool started = m_phase == RomUpdateSending;
    LinkLog::write(QStringLiteral("firmware transfer ended: no piece asked for %1 s").arg(StallTimeoutMs / 1000));
    // Once the update is said to have stopped, a piece asked later is not
    // served: the update does not go on unseen. The next link offers again.
    release();
    m_phase = RomUpdateIdle;
    holdLink(false);
    if (started) {
        emit failed();
        return;
    }
    // A band that never took the offer up is not offered it on every link:
    // the next version report asks the service first.
    LinkLog::write(QStringLiteral("firmware offer not taken up by the band"));
    m_communicator.preferences().resetServerFirmware();
}

void FirmwareTransferExchange::attach(WatchDispatcher &dispatcher)
{
    dispatcher.on(WatchCmdDataRequest, WatchDataRomChunkRequest, [this](const WatchFrame &frame) {
        const auto request = RomChunkRequest::parse(frame.body);
        if (!request) {
            LinkLog::write(QStringLiteral("bad firmware piece request: %1").arg(request.errorText()));
            return;
        }
        sendRomPackage(request->offset, request->size, frame.header.sequence);
    });
}

void FirmwareTransferExchange::linkClosed()
{
    m_disconnect.stop();
    m_stall.stop();
    if (updaterom()) {
        LinkLog::write(QStringLiteral("firmware transfer ended by the lost link"));
        emit failed();
    }
    release();
    m_phase = RomUpdateIdle;
    holdLink(false);
}

bool FirmwareTransferExchange::offer(quint16 sequence, const QString &model)
{
    const QString version = QString::number(m_communicator.preferences().serverFirmwareVersion());
    const auto name = FirmwareImageFile::name(model, version);
    LinkLog::write(QStringLiteral("BluetoothLeService will send rom %1").arg(name.value_or(model + QLatin1Char('_') + version)));
    if (!name) {
        failOffer();
        return false;
    }
    if (!sendRomNotification(*name, sequence))
        return false;
    m_offeredVersion = version;
    m_offeredModel = model;
    return true;
}

bool FirmwareTransferExchange::sendRomNotification(const QString &fileName, quint16 sequence)
{
    // A new offer replaces whatever an earlier one held.
    release();
    m_disconnect.stop();
    m_stall.stop();
    const FirmwareImageFile::Read image = FirmwareImageFile::read(fileName);
    switch (image.error) {
    case FirmwareImageFile::ReadError::Missing:
        LinkLog::write(QStringLiteral("Noti ROM file %1 does not exists!").arg(fileName));
        failOffer();
        return false;
    case FirmwareImageFile::ReadError::BadSize:
        LinkLog::write(QStringLiteral("Noti File size %1 is invalid!").arg(image.size));
        failOffer();
        return false;
    case FirmwareImageFile::ReadError::Unreadable:
        LinkLog::write(QStringLiteral("Noti Read file binary failed! size %1").arg(image.size));
        failOffer();
        return false;
    case FirmwareImageFile::ReadError::None:
        break;
    }
    LinkLog::write(QStringLiteral("file size = %1, rom data len = %2").arg(image.size).arg(image.bytes.size()));
    const QByteArray frame = WatchFrameBuilder::romOffer(sequence, image.bytes);
    // The install holds the link only once its offer is on its way: an offer
    // that could not be sent never reached the band.
    if (!m_communicator.sendFrame(frame)) {
        LinkLog::write(QStringLiteral("firmware offer not sent: the link writes no frames"));
        m_phase = RomUpdateIdle;
        holdLink(false);
        return false;
    }
    LinkLog::write(QStringLiteral("BluetoothLeService write rom notification to watch : %1").arg(QString::fromLatin1(frame.toHex())));
    m_image = image.bytes;
    m_phase = RomUpdateOffered;
    holdLink(true);
    m_stall.start();
    return true;
}

void FirmwareTransferExchange::failOffer()
{
    // The next version report asks the service again.
    m_communicator.preferences().resetServerFirmware();
    m_phase = RomUpdateIdle;
    holdLink(false);
}

void FirmwareTransferExchange::holdLink(bool hold)
{
    if (m_holdsLink == hold)
        return;
    m_holdsLink = hold;
    if (m_communicator.link().markInstallRunning)
        m_communicator.link().markInstallRunning(hold);
}

bool FirmwareTransferExchange::sendRomPackage(quint32 offset, quint32 size, quint16 sequence)
{
    if (!updaterom()) {
        LinkLog::write(QStringLiteral("firmware piece %1+%2 asked with no image offered").arg(offset).arg(size));
        return false;
    }
    // A request that comes after the stall let the link go: a page or a
    // bind that took it since keeps it, no piece goes out among its frames.
    if (!m_holdsLink && m_communicator.linkTakenForOtherWork()) {
        LinkLog::write(QStringLiteral("firmware piece %1+%2 not sent: reason %3 holds the link")
                           .arg(offset).arg(size).arg(m_communicator.link().connectReason()));
        return false;
    }
    const qint64 total = m_image.size();
    const qint64 from = offset;
    qint64 length = size;
    if (from >= total || length < 1) {
        LinkLog::write(QStringLiteral("firmware piece %1+%2 outside the image of %3 bytes").arg(offset).arg(size).arg(total));
        return false;
    }
    const bool last = from + length >= total;
    if (last)
        length = total - from;
    const auto frame = WatchFrameBuilder::romChunk(sequence, offset, QByteArrayView(m_image).sliced(from, length));
    if (!frame) {
        LinkLog::write(QStringLiteral("firmware piece %1+%2 does not fit a frame: %3").arg(offset).arg(length).arg(frame.errorText()));
        return false;
    }
    // The install holds the link again (after a stall) until its close.
    holdLink(true);
    const bool sent = m_communicator.sendFrame(frame.value());
    m_phase = last ? RomUpdateDone : RomUpdateSending;
    if (last && sent)
        recordInstalled();
    reportProgress(float(from) / float(total), last);
    if (last) {
        m_stall.stop();
        release();
        m_disconnect.start();
    } else {
        m_stall.start();
    }
    return true;
}

void FirmwareTransferExchange::recordInstalled()
{
    if (m_offeredVersion.isEmpty())
        return;
    LinkLog::write(QStringLiteral("firmware %1 %2 installed").arg(m_offeredModel, m_offeredVersion));
    m_communicator.recordBandVersion(m_offeredVersion, m_offeredModel);
}

void FirmwareTransferExchange::reportProgress(float fraction, bool last)
{
    emit progress(fraction);
    if (last)
        emit progress(1.0f);
}

void FirmwareTransferExchange::release()
{
    m_image = QByteArray();
    m_offeredVersion.clear();
    m_offeredModel.clear();
}
