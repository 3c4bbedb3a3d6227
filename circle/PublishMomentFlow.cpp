#include "circle/PublishMomentFlow.h"

#include "app/NotificationNames.h"
#include "circle/CircleRequests.h"
#include "circle/MomentsReply.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "service/CloudUploadToken.h"
#include "service/ServiceRequest.h"

#include <QBuffer>
#include <QTextBoundaryFinder>

QString PublishMomentFlow::limitText(const QString &text)
{
    if (text.size() <= kMaxUnits)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(kMaxUnits);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    return text.left(qMax<qsizetype>(0, graphemes.position()));
}

QByteArray PublishMomentFlow::photoData(const QImage &photo)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", kJpegQuality);
    return jpeg;
}

PublishMomentFlow::PublishMomentFlow(QObject *parent)
    : QObject(parent)
{
}

void PublishMomentFlow::setState(State state)
{
    m_state = state;
    emit stateChanged(state);
    if (state == State::Published || state == State::CreateFailed || state == State::UploadFailed)
        deleteLater();
}

void PublishMomentFlow::fail(WriteOutcome::Kind failure)
{
    emit createFailed(failure);
    setState(State::CreateFailed);
}

void PublishMomentFlow::publish(const QString &text, const QList<QImage> &photos, const std::optional<Pending> &earlier)
{
    if (m_state != State::Idle)
        return;
    // The photos are the user's who posts them: after a logout they still go
    // up under that user, and nothing more is told here.
    m_session = ServiceRequest::currentSession();
    m_userId = ServiceRequest::userId();
    m_text = text;
    m_photos = photos.mid(0, kMaxPhotos);
    if (earlier && earlier->text == text) {
        m_pending = earlier;
        lookForPending();
        return;
    }
    create();
}

void PublishMomentFlow::lookForPending()
{
    setState(State::Checking);
    // The list holds moments made before its search time: asked from a
    // little ahead, it also holds one made this very moment, or stamped by a
    // host clock that runs a little ahead of the phone's.
    const HttpRequest request = CircleRequests::getOwnMoments(QString::number(ServiceRequest::userId()),
                                                              Clock::nowMs() + kCheckAheadMs);
    ServiceRequest::send(request, this, [this](const HttpResult &reply) {
        if (MomentsReply::judge(reply) != MomentsReply::Outcome::Ok) {
            // The earlier publish is still not known either way: nothing new goes.
            fail(WriteOutcome::ofFailedCheck(reply));
            return;
        }
        const QString held = ServiceRequest::rawTextAsSent(CircleRequests::withoutBackslashes(m_text));
        if (const std::optional<qint64> id =
                MomentsReply::heldMoment(reply, ServiceRequest::userId(), held, m_pending->sinceMs)) {
            finish(*id);
            return;
        }
        create();
    });
}

void PublishMomentFlow::create()
{
    setState(State::Creating);
    const qint64 sentAt = Clock::nowMs();
    ServiceRequest::send(CircleRequests::addMoment(m_text), this, [this, sentAt](const HttpResult &reply) {
        if (const std::optional<qint64> id = MomentsReply::createdMomentId(reply)) {
            finish(*id);
            return;
        }
        const WriteOutcome::Kind failure = WriteOutcome::ofUnaccepted(reply);
        // The host may hold the moment: the first press that sent this text
        // is where to look from.
        if (failure == WriteOutcome::Kind::Unknown && !m_pending)
            m_pending = Pending{m_text, sentAt};
        fail(failure);
    });
}

void PublishMomentFlow::finish(qint64 momentId)
{
    m_pending.reset();
    m_momentId = momentId;
    emit created(m_momentId);
    if (m_photos.isEmpty()) {
        NotificationCenter::defaultCenter().post(NotificationNames::RefreshCircle);
        emit published();
        setState(State::Published);
        return;
    }
    uploadPhotos();
}

void PublishMomentFlow::uploadPhotos()
{
    setState(State::Uploading);
    const qint64 seconds = Clock::nowMs() / 1000;
    // Encoding large pictures takes long: it is done off the GUI thread.
    BackgroundQueue::startInOrder<QList<QByteArray>>(
        this,
        [photos = m_photos] {
            QList<QByteArray> encoded;
            for (const QImage &photo : photos)
                encoded.append(photoData(photo));
            return encoded;
        },
        [this, seconds](const QList<QByteArray> &encoded) { sendPhotos(encoded, seconds); });
    m_photos.clear();
}

void PublishMomentFlow::sendPhotos(const QList<QByteArray> &encoded, qint64 seconds)
{
    QList<CloudUploadToken::Job> jobs;
    for (int index = 0; index < encoded.size(); ++index)
        jobs.append(CloudUploadToken::momentPhoto(m_userId, m_momentId, index, encoded.at(index), seconds));
    m_answered = 0;
    m_stored = 0;
    m_expected = int(jobs.size());
    for (int index = 0; index < jobs.size(); ++index) {
        CloudUploadToken::upload(jobs.at(index), this, [this, index](const CloudUploadToken::Outcome &outcome) {
            photoDone(index, outcome.ok() && MomentsReply::accepted(outcome.reply));
        });
    }
}

void PublishMomentFlow::photoDone(int index, bool stored)
{
    ++m_answered;
    const bool userLeft = ServiceRequest::currentSession() != m_session;
    if (stored)
        ++m_stored;
    else if (!userLeft)
        emit photoFailed(index);
    if (m_answered < m_expected)
        return;
    if (userLeft) {
        setState(m_stored == m_expected ? State::Published : State::UploadFailed);
        return;
    }
    if (m_stored == m_expected) {
        NotificationCenter::defaultCenter().post(NotificationNames::RefreshCircle);
        emit published();
        setState(State::Published);
    } else {
        setState(State::UploadFailed);
    }
}
