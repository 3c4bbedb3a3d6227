#include "account/AlbumPhotoUpload.h"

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
    const CloudUploadToken::Job job = CloudUploadToken::albumPhoto(ServiceRequest::userId(), jpeg(image));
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
    emit ended(state);
    deleteLater();
}
