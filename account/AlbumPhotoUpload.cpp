#include "account/AlbumPhotoUpload.h"

#include "app/NotificationNames.h"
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
}

void AlbumPhotoUpload::upload(const QImage &image)
{
    if (m_state != State::Idle)
        return;
    m_state = State::Uploading;
    // Encoding a large picture takes long: it is done off the GUI thread.
    BackgroundQueue::startInOrder<QByteArray>(this, [image] { return jpeg(image); },
                                              [this](const QByteArray &data) { send(data); });
}

void AlbumPhotoUpload::send(const QByteArray &jpegData)
{
    const CloudUploadToken::Job job = CloudUploadToken::albumPhoto(ServiceRequest::userId(), jpegData);
    CloudUploadToken::upload(job, this, [this](const CloudUploadToken::Outcome &outcome) {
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
    deleteLater();
}
