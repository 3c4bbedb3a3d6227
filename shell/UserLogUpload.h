#pragma once

#include <QByteArray>
#include <QObject>

// Uploads the current user's log file to cloud storage when asked. One upload
// runs at a time: asks that come while one runs are served together by one
// more upload after it, which reads the log as it is then. So every ask is
// followed by an upload that started after it, and a burst of asks costs two
// reads and two uploads, not one of each per ask. A logout ends the upload
// under way (it ends as not stored) and the asks that came for that user.
class UserLogUpload : public QObject
{
    Q_OBJECT
public:
    explicit UserLogUpload(QObject *parent = nullptr);

    void request();
    bool isRunning() const { return m_running; }

signals:
    // One upload ended: `stored` when the cloud storage took the file.
    void ended(bool stored);

private:
    void start();
    void upload(qint64 userId, quint64 session, const QByteArray &log);
    void finish(bool stored);

    bool m_running = false;
    bool m_askedAgain = false;
};
