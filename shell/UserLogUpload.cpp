#include "shell/UserLogUpload.h"

#include "app/WBLogSingleton.h"
#include "platform/core/BackgroundQueue.h"
#include "service/CloudUploadToken.h"
#include "service/ServiceRequest.h"

#include <QCoreApplication>
#include <QPointer>

UserLogUpload::UserLogUpload(QObject *parent)
    : QObject(parent)
{
}

void UserLogUpload::request()
{
    if (m_running) {
        m_askedAgain = true;
        return;
    }
    start();
}

void UserLogUpload::start()
{
    m_running = true;
    m_askedAgain = false;
    // The file is read on a worker thread (it may be several megabytes); the
    // upload starts from the main thread, where its replies arrive.
    const QPointer<UserLogUpload> self(this);
    BackgroundQueue::start([self] {
        const qint64 userId = ServiceRequest::userId();
        const QByteArray log = WBLogSingleton::sharedSingleTon().readLog(userId);
        QMetaObject::invokeMethod(qApp, [self, userId, log] {
            if (self)
                self->upload(userId, log);
        }, Qt::QueuedConnection);
    });
}

void UserLogUpload::upload(qint64 userId, const QByteArray &log)
{
    // No log, nothing to upload.
    if (log.isEmpty()) {
        finish(false);
        return;
    }
    CloudUploadToken::upload(CloudUploadToken::logFile(userId, log), this,
                             [this](const CloudUploadToken::Outcome &outcome) { finish(outcome.ok()); });
}

void UserLogUpload::finish(bool stored)
{
    m_running = false;
    if (m_askedAgain)
        start();
    emit ended(stored);
}
