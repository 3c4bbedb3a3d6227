#pragma once

#include "account/ProfileReply.h"

#include <QImage>
#include <QObject>

// Adds one photo to the user's album: the picture as a JPEG (encoded off the
// GUI thread) goes to cloud
// storage under a token from album.do "picuptoken", and the storage's reply
// names the new photo (ProfileReply::albumPhoto). The flow outlives the page
// that started it, so whoever shows its progress hears its end, and frees
// itself when it has ended. A logout ends it for whoever shows it at once
// (UserLeft), and the photo, the user's own choice, still goes on to the
// host; nothing of it is kept or told here.
class AlbumPhotoUpload : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle,
        Uploading,
        Added,       // photo() is the new photo
        TokenFailed, // the token request got no reply
        NotAdded,    // a refused token or upload, or a reply that names no usable photo
        UserLeft,    // the user logged out first: the photo goes on to the host, nothing more is told
    };
    Q_ENUM(State)

    explicit AlbumPhotoUpload(QObject *parent = nullptr);

    State state() const { return m_state; }
    const AlbumPhoto &photo() const { return m_photo; }
    void upload(const QImage &image);

signals:
    // Once, with the final state.
    void ended(AlbumPhotoUpload::State state);

private:
    void send(qint64 userId, const QByteArray &jpegData);
    void end(State state);

    State m_state = State::Idle;
    AlbumPhoto m_photo;
};
