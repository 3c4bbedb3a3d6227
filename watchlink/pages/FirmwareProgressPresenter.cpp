#include "watchlink/pages/FirmwareProgressPresenter.h"

#include "app/NotificationNames.h"
#include "platform/core/Localized.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/ProgressHUD.h"
#include "watchlink/BleCentral.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/FirmwareTransferExchange.h"

#include <QCoreApplication>

#include <functional>
#include <utility>

namespace {

const QString kMainTable = QStringLiteral("Main");

void onMainQueue(std::function<void()> work)
{
    QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

} // namespace

FirmwareProgressPresenter::FirmwareProgressPresenter(QObject *parent)
    : QObject(parent)
{
    followCentral();
    // The central is made when a page first needs the link.
    NotificationCenter::defaultCenter().addMainThreadObserver(this, NotificationNames::BlePoweredOn,
                                                              [this](const Notification &) { followCentral(); });
}

FirmwareProgressPresenter::~FirmwareProgressPresenter()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void FirmwareProgressPresenter::followCentral()
{
    if (BleCentral *central = BleCentral::existing())
        follow(central->bleCommunicator()->firmwareTransfer());
}

void FirmwareProgressPresenter::follow(FirmwareTransferExchange &transfer)
{
    if (m_transfer == &transfer)
        return;
    if (m_transfer)
        m_transfer->disconnect(this);
    m_transfer = &transfer;
    connect(&transfer, &FirmwareTransferExchange::progress, this, &FirmwareProgressPresenter::updateRom);
    connect(&transfer, &FirmwareTransferExchange::failed, this, &FirmwareProgressPresenter::updateRomFailed);
}

void FirmwareProgressPresenter::updateRom(float progress)
{
    // The drawing is queued, so the transfer's frames go out first.
    const bool wasStyled = std::exchange(m_styled, true);
    if (progress == 0.0f || !wasStyled)
        onMainQueue([] { Timer::singleShot(qApp, kRomLookDelayMs, &FirmwareProgressPresenter::applyRomProgressLook); });
    const QString status = romProgressText(progress);
    onMainQueue([progress, status] { ProgressHUD::showProgress(progress, status); });
    if (progress == 1.0f) {
        m_styled = false;
        const QString done = Localized::text(QStringLiteral("success"), kMainTable);
        onMainQueue([done] { ProgressHUD::showProgressEnd(ProgressHUD::Success, done); });
    }
}

void FirmwareProgressPresenter::updateRomFailed()
{
    // The transfer stopped before the last piece (the link went, or the band
    // asked for nothing more): the ring goes rather than standing at its last
    // value, a sync count that waited for it shows at once, and the user is
    // then told that the update stopped. A page's own sign stays through it.
    m_styled = false;
    const QString status = Localized::text(QStringLiteral("updateRomFailed"), kMainTable);
    onMainQueue([status] {
        ProgressHUD::dismissProgress();
        ProgressHUD::showProgressEnd(ProgressHUD::Error, status);
    });
}

QString FirmwareProgressPresenter::romProgressText(float progress)
{
    return QStringLiteral("%1 %2%")
        .arg(Localized::text(QStringLiteral("更新固件中"), kMainTable))
        .arg(double(progress) * 100, 0, 'f', 1);
}

void FirmwareProgressPresenter::applyRomProgressLook()
{
    const QColor darkGray = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
    ProgressHUD::Appearance &look = ProgressHUD::appearance();
    look.statusColor = darkGray;
    // Points are the window's logical pixels.
    QFont font;
    font.setPixelSize(17);
    look.statusFont = font;
    look.circleForegroundColor = darkGray;
    QColor track = darkGray;
    track.setAlphaF(0.3f);
    look.circleBackgroundColor = track;
    look.circleFillColor = Qt::transparent;
    look.backgroundColor = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.9f);
    look.backgroundTintColor = Qt::white;
    look.successColor = darkGray;
    look.errorColor = darkGray;
    look.circleSize = 75;
    look.lineWidth = 2;
}
