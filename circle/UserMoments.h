#pragma once

#include "circle/MomentCache.h"
#include "circle/MomentTypesetter.h"
#include "circle/WFMessageBody.h"
#include "circle/YMTextData.h"

#include <QList>
#include <QObject>
#include <QString>

// One user's newest moments (at most 100, one request each time), straight
// from the service: no cache is read or filled, and a like touches the
// cache only for a moment it happens to hold. The moments and their
// measured rows change together and every change is announced, and the
// reply of a superseded load is dropped. Main thread only.
class UserMoments : public QObject
{
    Q_OBJECT
public:
    static constexpr qreal kTextWidthInset = 80;
    static inline const QString kHideDoneText = QStringLiteral("删除成功");
    static inline const QString kHideFailedText = QStringLiteral("删除失败");

    explicit UserMoments(MomentWidthMeasure measure, QObject *parent = nullptr);

    void setUserID(const QString &userId) { m_userID = userId; }
    QString userID() const { return m_userID; }
    void setListWidth(qreal width) { m_listWidth = width; }

    const QList<WFMessageBody> &contentDataSource() const { return m_contentDataSource; }
    const QList<YMTextData> &tableDataSource() const { return m_tableDataSource; }

    void requestData();
    // Flips the like of the moment at `row` at once and tells the host.
    bool toggleLike(int row);
    void deleteMoment(qint64 momentId);
    void hideMoment(qint64 momentId);
    // The count the comment page wrote back for a moment.
    void setCommentCount(qint64 momentId, qint64 count);

signals:
    void rowsChanged();
    void refreshEnded();
    void momentRemoved(int row);
    void message(const QString &text);

private:
    int rowOfMoment(qint64 momentId) const;

    MomentWidthMeasure m_measure;
    MomentCache m_cache;
    QString m_userID;
    qreal m_listWidth = 375;
    QList<WFMessageBody> m_contentDataSource;
    QList<YMTextData> m_tableDataSource;
    int m_loadGeneration = 0;
};
