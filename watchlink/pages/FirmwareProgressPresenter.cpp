#include "watchlink/pages/FirmwareProgressPresenter.h"

#include "app/NotificationNames.h"
#include "app/NotificationPayload.h"
#include "platform/core/Localized.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/ProgressHUD.h"

#include <QCoreApplication>

#include <functional>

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
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, NotificationNames::UpdateRom, [this](const Notification &n) { updateRom(n); });
    center.addObserver(this, NotificationNames::UpdateRomFailed, [this](const Notification &) { updateRomFailed(); });
}

FirmwareProgressPresenter::~FirmwareProgressPresenter()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void FirmwareProgressPresenter::updateRom(const Notification &notification)
{
    // Called on the transfer's background thread: it only reads the value,
    // flips the flag and queues the drawing on the main thread. No object
    // reads as 0, the start of a transfer; an object that is no number is
    // no progress at all.
    float progress = 0.0f;
    if (notification.object.isValid()) {
        const std::optional<float> posted = NotificationPayload::romProgress(notification);
        if (!posted)
            return;
        progress = *posted;
    }
    const bool wasStyled = m_styled.exchange(true);
    if (progress == 0.0f || !wasStyled)
        onMainQueue([] { Timer::singleShot(qApp, kRomLookDelayMs, &FirmwareProgressPresenter::applyRomProgressLook); });
    const QString status = romProgressText(progress);
    onMainQueue([progress, status] { ProgressHUD::showProgress(progress, status); });
    if (progress == 1.0f) {
        m_styled = false;
        const QString done = Localized::text(QStringLiteral("success"), kMainTable);
        onMainQueue([done] { ProgressHUD::showSuccessWithStatus(done); });
    }
}

void FirmwareProgressPresenter::updateRomFailed()
{
    // The link went before the last piece: the display ends rather than
    // standing at its last value.
    m_styled = false;
    const QString status = Localized::text(QStringLiteral("updateRomFailed"), kMainTable);
    onMainQueue([status] { ProgressHUD::showErrorWithStatus(status); });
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
