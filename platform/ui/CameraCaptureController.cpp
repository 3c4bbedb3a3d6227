/*
 * Builds the camera page in viewDidLoad: a CameraView over a black bar holding the shutter and the
 * cancel button. The page runs a source made by Camera::shared(). The source starts in
 * viewWillAppear and stops in viewDidDisappear or on finish. takePicture disables the shutter
 * until the source reports stillCaptured, which finishes the page, or failed, which re-enables the
 * shutter. finish() is guarded by m_finished, so `finished` is emitted at most once.
 */
#include "platform/ui/CameraCaptureController.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraView.h"

#include <QPainter>

namespace {

// The round white shutter of a phone camera.
class ShutterButton : public Button
{
public:
    using Button::Button;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF outer = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(QPen(Qt::white, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() || !isEnabled() ? QColor(200, 200, 200) : QColor(Qt::white));
        painter.drawEllipse(outer.adjusted(6, 6, -6, -6));
    }
};

} // namespace

CameraCaptureController::CameraCaptureController(QWidget *parent)
    : ViewController(parent)
{
}

CameraCaptureController::~CameraCaptureController() = default;

void CameraCaptureController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::black);
    // May give no source. Every later use checks m_source, and the page still shows, with a
    // disabled shutter.
    m_source = Camera::shared().makeSource();
    m_cameraView = new CameraView(view());
    m_cameraView->setSource(m_source.get());
    m_bar = new QWidget(view());
    m_bar->setAutoFillBackground(true);
    QPalette palette = m_bar->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_bar->setPalette(palette);
    m_shutter = new ShutterButton(m_bar);
    m_shutter->setObjectName(QStringLiteral("shutterButton"));
    connect(m_shutter, &QAbstractButton::clicked, this, &CameraCaptureController::takePicture);
    m_cancel = new Button(m_bar);
    m_cancel->setText(QStringLiteral("取消"));
    m_cancel->setTitleColor(Qt::white);
    QFont font = m_cancel->font();
    font.setPointSizeF(18);
    m_cancel->setFont(font);
    connect(m_cancel, &QAbstractButton::clicked, this, &CameraCaptureController::cancel);
    if (m_source) {
        // A captured still ends the page directly.
        connect(m_source.get(), &CameraSource::stillCaptured, this, &CameraCaptureController::finish);
        // The shutter is the connection's context, so this lambda cannot outlive the button it
        // re-enables.
        connect(m_source.get(), &CameraSource::failed, m_shutter, [this] { m_shutter->setEnabled(true); });
    } else {
        // Without a source only cancel can end the page.
        m_shutter->setEnabled(false);
    }
    // The first layout happens here, because resizeEvent lays out only once the view is loaded.
    layOut();
}

void CameraCaptureController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // A finished page is not restarted if it appears again, for example while it is being
    // dismissed.
    if (m_source && !m_finished)
        m_source->start();
}

void CameraCaptureController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (m_source)
        m_source->stop();
}

void CameraCaptureController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has made the children that layOut uses.
    if (isViewLoaded())
        layOut();
}

void CameraCaptureController::layOut()
{
    const int w = width();
    const int h = height();
    // Example: for a 375×667 page, the camera view is 375×567 and the bar starts at y 567. The
    // 66-point shutter is centred at (154, 17) inside the bar, and cancel sits at (10, 30).
    m_cameraView->setGeometry(0, 0, w, h - kBarHeight);
    m_bar->setGeometry(0, h - kBarHeight, w, kBarHeight);
    m_shutter->setGeometry((w - 66) / 2, (kBarHeight - 66) / 2, 66, 66);
    m_cancel->setGeometry(10, (kBarHeight - 40) / 2, 70, 40);
}

void CameraCaptureController::takePicture()
{
    // A press without a running source, or one after the page has finished, is ignored.
    if (!m_source || !m_source->isActive() || m_finished)
        return;
    // One still per press: the shutter waits for the camera's answer.
    m_shutter->setEnabled(false);
    m_source->captureStill();
}

// A null image is what tells the receiver that the user cancelled.
void CameraCaptureController::cancel() { finish(QImage()); }

void CameraCaptureController::finish(const QImage &still)
{
    // A second finish is dropped, such as a still arriving after cancel.
    if (m_finished)
        return;
    m_finished = true;
    // The camera is let go before the signal, so it stops even if the receiver dismisses the page
    // at once.
    if (m_source)
        m_source->stop();
    emit finished(still);
}
