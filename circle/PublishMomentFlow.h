#pragma once

#include "circle/WriteOutcome.h"
#include "service/WriteOnce.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Publishing one moment: the text goes up first (addMoment), and with the
// moment's id each photo then fetches its upload token and goes to the cloud
// storage, side by side, all keys sharing one seconds value. The feed is
// told (refreshCircle) once the moment is created without photos, or when
// the last photo is stored; a refused token or upload is reported and then
// the feed is not told. Whenever a photo was stored, momentPhotosStored names
// the moment, so that a feed that cached it without its photos reads it
// again. Nothing blocks the caller: each step completes on
// the main thread. The flow outlives the page that started it and frees
// itself when it has ended. The photos also outlive the user's session: after
// a logout they still go up, and the flow then tells nobody of them.
//
// The photos are encoded first, off the GUI thread: a post is known by its
// text and by the bytes of each photo as they go up. The create goes once
// (WriteOnce): the user's newest moments are read first, so that a create
// whose result is not known (no answer, a closed connection, a server error)
// can be looked up. It is kept for the user, and a later publish of the same
// text with the same photos, from this page or one opened again, first reads
// the user's newest moments: a moment with that text the host made since the
// first press, and that no other post of the user made, is finished (its
// photos go up) and nothing new is created. A post that differs in its text
// or in any photo makes a moment of its own.
class PublishMomentFlow : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxUnits = 300;
    static constexpr int kMaxPhotos = 6;
    static constexpr int kJpegQuality = 100;
    enum class State { Idle, Creating, Uploading, Published, CreateFailed, UploadFailed };
    Q_ENUM(State)

    // The first kMaxUnits UTF-16 units of `text`, cut back to the last whole
    // character (grapheme) so that no pair or cluster is split.
    static QString limitText(const QString &text);
    static QByteArray photoData(const QImage &photo);

    explicit PublishMomentFlow(QObject *parent = nullptr);

    State state() const { return m_state; }
    qint64 momentId() const { return m_momentId; }
    // Publishes `text` with `photos`; an earlier publish of the same text
    // whose result is not known is looked for first.
    void publish(const QString &text, const QList<QImage> &photos);

signals:
    void stateChanged(PublishMomentFlow::State state);
    // The moment exists; its photos may still be on their way.
    void created(qint64 momentId);
    // No moment was made (Refused, Unreachable), or none is known to be
    // (Unknown: kept for the user, looked for before the post goes again).
    void createFailed(const WriteOutcome &failure);
    // Photo `index` (from 0) got no token or was not stored.
    void photoFailed(int index);
    // refreshCircle has been posted.
    void published();

private:
    // The photos as they go up, and the hash of each (UnknownWrite::hashOf).
    struct Encoded
    {
        QList<QByteArray> photos;
        QStringList hashes;
    };

    void setState(State state);
    void fail(const WriteOutcome &failure);
    // The photos are encoded: the create goes.
    void create(const Encoded &encoded);
    // The create as it goes to the host, with its look-up.
    WriteOnce::Write write() const;
    void createEnded(WriteOnce::Outcome outcome, const HttpResult &reply, qint64 foundId);
    // The moment exists: its photos go up, or the feed is told.
    void finish(qint64 momentId);
    // The photos' JPEG data go up under keys that share one seconds value.
    void sendPhotos();
    void photoDone(int index, bool stored);

    State m_state = State::Idle;
    QString m_text;
    WriteOnce *m_write;
    QList<QByteArray> m_encoded;
    QStringList m_photoHashes;
    qint64 m_momentId = 0;
    quint64 m_session = 0;
    qint64 m_userId = 0;
    int m_stored = 0;
    int m_answered = 0;
    int m_expected = 0;
};
