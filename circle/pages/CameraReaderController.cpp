/*
 * Runs the camera reader page. On load it builds a full-size camera view fed by the shared camera
 * when one is available, then lays shades, the hint, the red line and two buttons over it. Frames
 * reach readFrame through frameReady. A decoded symbol, 取消 or 从相册选择 each go through end(), which
 * lets only the first of them emit and stops the camera. The source starts on each appearance
 * until the reading has ended, and stops on each disappearance.
 */
#include "circle/pages/CameraReaderController.h"

#include "circle/QrCodeReader.h"
#include "circle/pages/PeopleViews.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraView.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace {

const QColor kShade = QColor::fromRgbF(0, 0, 0, 0.3);
// The clear window runs from y 80 to 300, 220 points high, between side shades each (width −
// 260)/2 wide.
constexpr int kWindowTop = 80;
constexpr int kWindowBottom = 300;

} // namespace

CameraReaderController::CameraReaderController(QWidget *parent)
    : ViewController(parent)
{
}

CameraReaderController::~CameraReaderController() = default;

void CameraReaderController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::black);
    m_cameraView = new CameraView(view());
    m_cameraView->setGeometry(0, 0, width(), height());
    if (Camera::shared().isAvailable())
        m_source = Camera::shared().makeSource();
    // Without a source nothing is connected, and setOverlayPickerView shows the no-camera label
    // instead.
    if (m_source) {
        m_cameraView->setSource(m_source.get());
        connect(m_source.get(), &CameraSource::frameReady, this, &CameraReaderController::readFrame);
    }
    setOverlayPickerView();
}

void CameraReaderController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The m_ended check keeps a page shown again after its reading ended from restarting the
    // camera.
    if (m_source && !m_ended)
        m_source->start();
}

void CameraReaderController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (m_source)
        m_source->stop();
}

void CameraReaderController::setOverlayPickerView()
{
    const int w = width();
    // Example: a width of 375 gives 57-point margins (115/2 in integers), so the window is 261
    // wide.
    const int margin = (w - 260) / 2;
    m_redLine = PeopleViews::filled(view(), QRect((w - 240) / 2, 190, 240, 1), Qt::red);
    QWidget *top = PeopleViews::filled(view(), QRect(0, 0, w, kWindowTop), kShade);
    // The hint ends at the screen's edge: a label as wide as the screen,
    // 15 points in, would cut the end of each line off.
    QLabel *hint = PeopleViews::label(top, QRect(15, 20, w - 15, 50), 15, Qt::white, HintText);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setWordWrap(true);
    PeopleViews::filled(view(), QRect(0, kWindowTop, margin, kWindowBottom - kWindowTop), kShade);
    PeopleViews::filled(view(), QRect(w - margin, kWindowTop, margin, kWindowBottom - kWindowTop), kShade);
    PeopleViews::filled(view(), QRect(0, kWindowBottom, w, 300), kShade);
    if (!m_source) {
        m_noCamera = PeopleViews::label(view(), QRect(margin + 10, kWindowTop, w - 2 * margin - 20, kWindowBottom - kWindowTop),
                                        17, Qt::white, NoCameraText);
        m_noCamera->setObjectName(QStringLiteral("noCameraLabel"));
        m_noCamera->setAlignment(Qt::AlignCenter);
        m_noCamera->setWordWrap(true);
        m_redLine->hide();
    }
    // Narrow 320-point screens put the buttons at 330, other widths at 360; 从相册选择 sits 40 below
    // 取消.
    const int buttonTop = w == 320 ? 330 : 360;
    m_cancel = overlayButton(QRect(20, buttonTop, w - 40, 40), QStringLiteral("取消"));
    connect(m_cancel, &QAbstractButton::clicked, this, &CameraReaderController::dismissOverlayView);
    m_album = overlayButton(QRect(20, buttonTop + 40, w - 40, 40), QStringLiteral("从相册选择"));
    connect(m_album, &QAbstractButton::clicked, this, &CameraReaderController::pushphotoAlum);
}

Button *CameraReaderController::overlayButton(const QRect &frame, const QString &title)
{
    auto *button = new Button(view());
    button->setGeometry(frame);
    button->setText(title);
    button->setTitleColor(Qt::white);
    button->setFont(PeopleViews::systemFont(20, true));
    // The whole button, title included, at alpha 0.4.
    auto *faded = new QGraphicsOpacityEffect(button);
    faded->setOpacity(0.4);
    button->setGraphicsEffect(faded);
    return button;
}

bool CameraReaderController::end()
{
    // A second end does nothing: a frame decoded after 取消, or a second tap, emits no further
    // signal.
    if (m_ended)
        return false;
    m_ended = true;
    if (m_source) {
        disconnect(m_source.get(), &CameraSource::frameReady, this, &CameraReaderController::readFrame);
        m_source->stop();
    }
    return true;
}

void CameraReaderController::readFrame(const QImage &frame)
{
    if (m_ended)
        return;
    // Interleaved 2 of 5 is skipped when decoding; a frame without a symbol gives no value and the
    // reading goes on.
    const std::optional<QString> text = QrCodeReader::decode(frame, QrCodeReader::Interleaved2of5::Skip);
    // end() runs only when a symbol was found, so frames without one never stop the camera.
    if (text && end())
        emit decoded(*text);
}

void CameraReaderController::dismissOverlayView()
{
    if (end())
        emit cancelled();
}

void CameraReaderController::pushphotoAlum()
{
    if (end())
        emit albumChosen();
}
