/*
 * Runs one moment publish as a chain of asynchronous steps. publish encodes the photos off the GUI
 * thread, create hands the post to WriteOnce, createEnded learns the moment id, and sendPhotos
 * uploads every photo at once while photoDone counts the answers. m_state moves from Idle through
 * Creating and Uploading to one of three end states, and setState frees the object when it reaches
 * any of them. The session caught in publish decides, at each later step, whether the user is
 * still logged in.
 */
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
    // Example: in a text of 301 units whose 300th and 301st units form a surrogate pair, position
    // 300 lies inside the pair, so the cut moves back to 299. qMax keeps a negative position from
    // reaching left().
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
    , m_write(new WriteOnce(this))
{
    connect(m_write, &WriteOnce::ended, this, &PublishMomentFlow::createEnded);
}

void PublishMomentFlow::setState(State state)
{
    m_state = state;
    emit stateChanged(state);
    // The signal goes out before deleteLater, and the deletion waits for the event loop, so the
    // caller's remaining lines still run on a live object.
    if (state == State::Published || state == State::CreateFailed || state == State::UploadFailed)
        deleteLater();
}

void PublishMomentFlow::fail(const WriteOutcome &failure)
{
    // createFailed comes before the end state, so listeners have the failure before stateChanged
    // reports CreateFailed.
    emit createFailed(failure);
    setState(State::CreateFailed);
}

void PublishMomentFlow::publish(const QString &text, const QList<QImage> &photos)
{
    // Only an Idle flow starts. A second call, even after the end, does nothing, so each flow
    // publishes once.
    if (m_state != State::Idle)
        return;
    // The photos are the user's who posts them: after a logout they still go
    // up under that user, and nothing more is told here.
    m_session = ServiceRequest::currentSession();
    m_userId = ServiceRequest::userId();
    m_text = text;
    setState(State::Creating);
    // Encoding large pictures and hashing their bytes take long: both are
    // done off the GUI thread. The post is known by the bytes that go up, so
    // they are made before it goes.
    BackgroundQueue::startInOrder<Encoded>(
        this,
        [photos = photos.mid(0, kMaxPhotos)] {
            Encoded encoded;
            for (const QImage &photo : photos) {
                encoded.photos.append(photoData(photo));
                encoded.hashes.append(UnknownWrite::hashOf(encoded.photos.last()));
            }
            return encoded;
        },
        [this](const Encoded &encoded) { create(encoded); });
}

void PublishMomentFlow::create(const Encoded &encoded)
{
    m_encoded = encoded.photos;
    m_photoHashes = encoded.hashes;
    // The user logged out meanwhile: nothing of theirs went, and none goes.
    if (ServiceRequest::currentSession() != m_session) {
        setState(State::CreateFailed);
        return;
    }
    m_write->send(write());
}

WriteOnce::Write PublishMomentFlow::write() const
{
    const qint64 userId = m_userId;
    const QString content = MomentsReply::momentContent(CircleRequests::withoutBackslashes(m_text));
    UnknownWrite::LookUp lookUp{CircleRequests::getNewestOwnMoments(QString::number(userId)),
                                [userId](const HttpResult &reply) { return MomentsReply::ownMoments(reply, userId); }};
    // The key joins the cleaned content with every photo hash, so the same text with one different
    // photo gives another key. A reply counts as created only when it carries a moment id.
    return {UnknownWrite::keyOf(content, m_photoHashes),
            content,
            CircleRequests::addMoment(m_text),
            [](const HttpResult &reply) { return MomentsReply::createdMomentId(reply).has_value(); },
            lookUp,
            &MomentsReply::createdMomentId};
}

void PublishMomentFlow::createEnded(WriteOnce::Outcome outcome, const HttpResult &reply, qint64 foundId)
{
    const WriteOutcome result = WriteOutcome::of(outcome, reply);
    if (result.kind != WriteOutcome::Kind::Accepted) {
        fail(result);
        return;
    }
    // Found takes the id that the look-up returned; otherwise the accepted reply is read for its
    // id.
    finish(outcome == WriteOnce::Outcome::Found ? foundId : *MomentsReply::createdMomentId(reply));
}

void PublishMomentFlow::finish(qint64 momentId)
{
    m_momentId = momentId;
    emit created(m_momentId);
    if (m_encoded.isEmpty()) {
        NotificationCenter::defaultCenter().post(NotificationNames::RefreshCircle);
        emit published();
        setState(State::Published);
        return;
    }
    setState(State::Uploading);
    sendPhotos();
}

void PublishMomentFlow::sendPhotos()
{
    const qint64 seconds = Clock::nowMs() / 1000;
    QList<CloudUploadToken::Job> jobs;
    for (int index = 0; index < m_encoded.size(); ++index)
        jobs.append(CloudUploadToken::momentPhoto(m_userId, m_momentId, index, m_encoded.at(index), seconds));
    // The jobs now hold the bytes, and the flow's list is emptied.
    m_encoded.clear();
    m_answered = 0;
    m_stored = 0;
    // The counters are set before the first upload goes, so no answer finds stale counts.
    m_expected = int(jobs.size());
    for (int index = 0; index < jobs.size(); ++index) {
        CloudUploadToken::upload(jobs.at(index), this, [this, index](const CloudUploadToken::Outcome &outcome) {
            // A photo counts as stored only when the upload succeeded and its reply was accepted.
            photoDone(index, outcome.ok() && MomentsReply::accepted(outcome.reply));
        });
    }
}

void PublishMomentFlow::photoDone(int index, bool stored)
{
    ++m_answered;
    // After a logout, failures are not reported, yet every answer is still counted.
    const bool userLeft = ServiceRequest::currentSession() != m_session;
    if (stored)
        ++m_stored;
    else if (!userLeft)
        emit photoFailed(index);
    // The flow ends only with the last answer: with 3 photos, the first two answers return here.
    if (m_answered < m_expected)
        return;
    if (userLeft) {
        // A user who left gets no notification, only the end state.
        setState(m_stored == m_expected ? State::Published : State::UploadFailed);
        return;
    }
    // The moment may be cached already without these photos (found by the
    // look-up, or listed by a refresh while they went up): the feed reads it
    // again, since its refresh asks only for newer moments.
    if (m_stored > 0)
        NotificationCenter::defaultCenter().post(NotificationNames::MomentPhotosStored, QVariant(),
                                                 {{NotificationNames::MomentIdKey, m_momentId}});
    // Example: 3 photos with one refused give m_stored 2 of 3, so MomentPhotosStored is posted but
    // RefreshCircle is not, and the flow ends UploadFailed.
    if (m_stored == m_expected) {
        NotificationCenter::defaultCenter().post(NotificationNames::RefreshCircle);
        emit published();
        setState(State::Published);
    } else {
        setState(State::UploadFailed);
    }
}
