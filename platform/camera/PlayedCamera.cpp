/*
 * Keeps frames and counters in one shared State that every source made here reads and updates.
 */
#include "platform/camera/PlayedCamera.h"

#include "platform/camera/PlayedCameraSource.h"

PlayedCamera::PlayedCamera(QList<QImage> frames, int intervalMs)
    : m_state(std::make_shared<State>())
{
    m_state->frames = std::move(frames);
    m_state->intervalMs = intervalMs;
}

std::unique_ptr<CameraSource> PlayedCamera::makeSource()
{
    // No frames means no camera, so no source.
    if (!isAvailable())
        return nullptr;
    return std::make_unique<PlayedCameraSource>(m_state);
}
