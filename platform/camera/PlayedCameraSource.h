#pragma once

#include "platform/camera/CameraSource.h"
#include "platform/camera/PlayedCamera.h"

#include <QTimer>

#include <memory>

// A source of a PlayedCamera: plays its frames on a timer while started.
class PlayedCameraSource : public CameraSource
{
    Q_OBJECT
public:
    explicit PlayedCameraSource(std::shared_ptr<PlayedCamera::State> state);
    ~PlayedCameraSource() override;

    void start() override;
    void stop() override;
    bool isActive() const override { return m_timer.isActive(); }
    void captureStill() override;

private:
    void showNext();

    std::shared_ptr<PlayedCamera::State> m_state;
    QTimer m_timer;
    qsizetype m_next = 0;
    QImage m_showing;
};
