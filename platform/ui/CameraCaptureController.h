#pragma once

#include "platform/ui/ViewController.h"

#include <QImage>

#include <memory>

class Button;
class CameraSource;
class CameraView;
class QLabel;

// The picker's camera: the live picture with a shutter and "取消" beneath it.
// The camera runs while the page shows and is let go when the page goes.
// The shutter's still, or a null picture for "取消", is handed on by
// `finished`, once.
class CameraCaptureController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 100;

    explicit CameraCaptureController(QWidget *parent = nullptr);
    ~CameraCaptureController() override;

    CameraView *cameraView() const { return m_cameraView; }
    Button *shutterButton() const { return m_shutter; }
    Button *cancelButton() const { return m_cancel; }
    CameraSource *source() const { return m_source.get(); }

    void takePicture();
    void cancel();

signals:
    void finished(const QImage &still);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void finish(const QImage &still);
    void layOut();

    std::unique_ptr<CameraSource> m_source;
    CameraView *m_cameraView = nullptr;
    QWidget *m_bar = nullptr;
    Button *m_shutter = nullptr;
    Button *m_cancel = nullptr;
    bool m_finished = false;
};
