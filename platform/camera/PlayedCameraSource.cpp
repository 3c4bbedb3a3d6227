/*
 * Plays the shared frames on a timer, keeping the counters in step: openSources over its lifetime,
 * activeSources while the timer runs.
 */
#include "platform/camera/PlayedCameraSource.h"

PlayedCameraSource::PlayedCameraSource(std::shared_ptr<PlayedCamera::State> state)
    : m_state(std::move(state))
{
    ++m_state->openSources;
    m_timer.setInterval(m_state->intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PlayedCameraSource::showNext);
}

PlayedCameraSource::~PlayedCameraSource()
{
    stop();
    --m_state->openSources;
}

void PlayedCameraSource::start()
{
    // Starting twice, or stopping a stopped source, leaves the counters unchanged.
    if (m_timer.isActive())
        return;
    ++m_state->activeSources;
    m_timer.start();
}

void PlayedCameraSource::stop()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    --m_state->activeSources;
}

void PlayedCameraSource::captureStill()
{
    if (!isActive()) {
        // Answers come on the next turn, as a real camera answers later.
        QTimer::singleShot(0, this, [this] { emit failed(QStringLiteral("camera not started")); });
        return;
    }
    // A still taken before the first tick is frame 0.
    const QImage still = m_showing.isNull() ? m_state->frames.value(0) : m_showing;
    QTimer::singleShot(0, this, [this, still] { emit stillCaptured(still); });
}

void PlayedCameraSource::showNext()
{
    if (m_state->frames.isEmpty())
        return;
    m_showing = m_state->frames.at(m_next);
    // Wraps around: with three frames, m_next goes 0, 1, 2, 0.
    m_next = (m_next + 1) % m_state->frames.size();
    ++m_state->framesShown;
    emit frameReady(m_showing);
}
