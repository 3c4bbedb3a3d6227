#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

// Publishing one moment: the text goes up first (addMoment), and with the
// moment's id each photo then fetches its upload token and goes to the cloud
// storage, side by side, all keys sharing one seconds value. The feed is
// told (refreshCircle) once the moment is created without photos, or when
// the last photo is stored; a refused token or upload is reported and then
// the feed is not told. Nothing blocks the caller: each step completes on
// the main thread. The flow outlives the page that started it and frees
// itself when it has ended.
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
    void publish(const QString &text, const QList<QImage> &photos);

signals:
    void stateChanged(PublishMomentFlow::State state);
    // The moment exists; its photos may still be on their way.
    void created(qint64 momentId);
    // No reply, not JSON, or a RetCode other than 0: nothing was created.
    // `answered` is false when no reply came (no connection, or none within
    // the request's time-out).
    void createFailed(bool answered);
    // Photo `index` (from 0) got no token or was not stored.
    void photoFailed(int index);
    // refreshCircle has been posted.
    void published();

private:
    void setState(State state);
    void uploadPhotos();
    // The photos' JPEG data, encoded off the GUI thread, go up under keys
    // that share `seconds`.
    void sendPhotos(const QList<QByteArray> &encoded, qint64 seconds);
    void photoDone(int index, bool stored);

    State m_state = State::Idle;
    QList<QImage> m_photos;
    qint64 m_momentId = 0;
    int m_stored = 0;
    int m_answered = 0;
    int m_expected = 0;
};
