#pragma once

#include "circle/MyMessageData.h"
#include "circle/WFMessageBody.h"

#include <QList>
#include <QObject>
#include <QString>

// The reply notices of one user, received or sent, and the moment a notice
// belongs to. A load that gets a reply lists the notices of an accepted one
// (RetCode 0) and none of a refused one; a load that gets no reply changes
// nothing. Only the latest moment request is answered: a tap on another
// notice before the first moment arrived replaces it. Main thread only.
class ReplyNotices : public QObject
{
    Q_OBJECT
public:
    explicit ReplyNotices(QObject *parent = nullptr);

    const QList<MyMessageData> &notices() const { return m_notices; }

    // What others wrote to `userId` (sent false) or what `userId` wrote.
    void load(bool sent, const QString &userId);
    void requestMomentDetail(qint64 momentId);

signals:
    void noticesChanged();
    void momentFound(qint64 momentId, const WFMessageBody &moment);
    // The request failed, was refused or names no moment (a deleted one).
    void momentMissing(qint64 momentId);

private:
    QList<MyMessageData> m_notices;
    int m_detailGeneration = 0;
};
