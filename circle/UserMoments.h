#pragma once

#include "circle/MomentList.h"

#include <QString>

// One user's newest moments (at most 100, one request each time), straight
// from the service: no cache is read or filled. The reply of a superseded
// load is dropped. Main thread only.
class UserMoments : public MomentList
{
    Q_OBJECT
public:
    explicit UserMoments(MomentWidthMeasure measure, QObject *parent = nullptr);

    void setUserID(const QString &userId) { m_userID = userId; }
    QString userID() const { return m_userID; }

    void requestData();

signals:
    void refreshEnded();

private:
    QString m_userID;
    int m_loadGeneration = 0;
};
