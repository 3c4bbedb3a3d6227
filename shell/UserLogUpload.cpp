#include "shell/UserLogUpload.h"

#include "app/UserSession.h"
#include "app/WBLogSingleton.h"
#include "platform/core/BackgroundQueue.h"
#include "service/CloudUploadToken.h"
#include "service/ServiceRequest.h"

#include <QCoreApplication>
#include <QPointer>

UserLogUpload::UserLogUpload(QObject *parent)
    : QObject(parent)
{
    // Asks that came for the user who leaves are not served with the log of
    // whoever comes next: the upload under way ends as cancelled.
    connect(&UserSession::shared(), &UserSession::ended, this, [this] { m_askedAgain = false; });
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
    const qint64 userId = ServiceRequest::userId();
    const quint64 session = ServiceRequest::currentSession();
    BackgroundQueue::start([self, userId, session] {
        const QByteArray log = WBLogSingleton::sharedSingleTon().readLog(userId);
        QMetaObject::invokeMethod(qApp, [self, userId, session, log] {
            if (self)
                self->upload(userId, session, log);
        }, Qt::QueuedConnection);
    });
}

void UserLogUpload::upload(qint64 userId, quint64 session, const QByteArray &log)
{
    // No log, nothing to upload; the log of a user who left stays here.
    if (log.isEmpty() || ServiceRequest::currentSession() != session) {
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
