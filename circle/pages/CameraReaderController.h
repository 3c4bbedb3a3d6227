#pragma once

#include "platform/ui/ViewController.h"

#include <QString>

#include <memory>

class Button;
class CameraSource;
class CameraView;
class QLabel;
class QWidget;

// The camera reader of the relative scan: the live picture under shades that
// leave a window of about 260 × 220 points with a red line across it, the
// hint above, and "取消" and "从相册选择" below. Every frame goes through zbar
// (Interleaved 2 of 5 left out); the first symbol ends the reading. Without a
// camera the window says so and the album stays offered. The camera runs
// while the page shows and is let go when the page goes.
class CameraReaderController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString HintText =
        QStringLiteral("将二维码图像置于矩形方框内，离手机摄像头10CM左右，系统会自动识别。");
    static inline const QString NoCameraText = QStringLiteral("没有找到摄像头，请从相册选择含有二维码的图片");

    explicit CameraReaderController(QWidget *parent = nullptr);
    ~CameraReaderController() override;

    CameraView *cameraView() const { return m_cameraView; }
    CameraSource *source() const { return m_source.get(); }
    Button *cancelButton() const { return m_cancel; }
    Button *albumButton() const { return m_album; }
    QLabel *noCameraLabel() const { return m_noCamera; }
    QWidget *redLine() const { return m_redLine; }

    // "取消" and "从相册选择".
    void dismissOverlayView();
    void pushphotoAlum();
    // Reads one frame; the first symbol found ends the reading.
    void readFrame(const QImage &frame);

signals:
    void decoded(const QString &text);
    void cancelled();
    void albumChosen();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void setOverlayPickerView();
    Button *overlayButton(const QRect &frame, const QString &title);
    // Stops the camera; false when the reading had already ended.
    bool end();

    std::unique_ptr<CameraSource> m_source;
    CameraView *m_cameraView = nullptr;
    QLabel *m_noCamera = nullptr;
    QWidget *m_redLine = nullptr;
    Button *m_cancel = nullptr;
    Button *m_album = nullptr;
    bool m_ended = false;
};
