#pragma once

#include "platform/camera/Camera.h"

#include <QImage>
#include <QList>

#include <memory>

// A camera that plays given pictures, for tests and for trying the camera
// pages without one: each source shows the frames in order, one every
// `intervalMs`, and starts again after the last; a still is the frame showing.
// Without frames there is no camera. It counts the sources that exist and run
// and the frames shown, so a test can tell when the camera was let go.
class PlayedCamera : public Camera
{
public:
    struct State
    {
        QList<QImage> frames;
        int intervalMs = 0;
        int openSources = 0;
        int activeSources = 0;
        int framesShown = 0;
    };

    explicit PlayedCamera(QList<QImage> frames, int intervalMs = 0);

    bool isAvailable() const override { return !m_state->frames.isEmpty(); }
    std::unique_ptr<CameraSource> makeSource() override;

    int openSources() const { return m_state->openSources; }
    int activeSources() const { return m_state->activeSources; }
    int framesShown() const { return m_state->framesShown; }

private:
    std::shared_ptr<State> m_state;
};
