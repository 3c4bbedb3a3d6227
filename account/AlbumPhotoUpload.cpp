#include "account/AlbumPhotoUpload.h"

#include "app/NotificationNames.h"
#include "app/UserSession.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/NotificationCenter.h"
#include "service/CloudUploadToken.h"
#include "service/ServiceRequest.h"

#include <QBuffer>

namespace {

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 100);
    return bytes;
}

} // namespace

AlbumPhotoUpload::AlbumPhotoUpload(QObject *parent)
    : QObject(parent)
{
    // The user leaves: whoever shows the upload hears its end now, while the
    // photo still goes on to the host.
    connect(&UserSession::shared(), &UserSession::ended, this, [this] {
        if (m_state == State::Uploading)
            end(State::UserLeft);
    });
}

void AlbumPhotoUpload::upload(const QImage &image)
{
    if (m_state != State::Idle)
        return;
    m_state = State::Uploading;
    // The photo is the user's who chose it, also when they log out while it
    // is encoded or goes up: it goes on to the host under their id.
    const qint64 userId = ServiceRequest::userId();
    // Encoding a large picture takes long: it is done off the GUI thread.
    BackgroundQueue::startInOrder<QByteArray>(this, [image] { return jpeg(image); },
                                              [this, userId](const QByteArray &data) { send(userId, data); });
}

void AlbumPhotoUpload::send(qint64 userId, const QByteArray &jpegData)
{
    const CloudUploadToken::Job job = CloudUploadToken::albumPhoto(userId, jpegData);
    CloudUploadToken::upload(job, this, [this](const CloudUploadToken::Outcome &outcome) {
        // Nothing of the user who left is kept or told here.
        if (m_state == State::UserLeft) {
            deleteLater();
            return;
        }
        if (outcome.stage == CloudUploadToken::Outcome::Stage::TokenRequest) {
            end(State::TokenFailed);
            return;
        }
        const std::optional<AlbumPhoto> photo = outcome.ok() ? ProfileReply::albumPhoto(outcome.reply) : std::nullopt;
        if (photo)
            m_photo = *photo;
        end(photo ? State::Added : State::NotAdded);
    });
}

void AlbumPhotoUpload::end(State state)
{
    m_state = state;
    // A page that loaded the album before the host had the photo asks again.
    if (state == State::Added)
        NotificationCenter::defaultCenter().post(NotificationNames::AlbumChanged);
    emit ended(state);
    // After a logout the flow stays until the photo is on the host.
    if (state != State::UserLeft)
        deleteLater();
}
