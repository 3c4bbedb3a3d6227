#pragma once

#include "circle/MomentCache.h"
#include "circle/MomentTypesetter.h"
#include "circle/WFMessageBody.h"
#include "circle/YMTextData.h"

#include <QList>
#include <QObject>
#include <QString>

// Moments shown as table rows: the moments and their measured rows, which
// always change together, every change announced (rowsChanged), so a table
// built on them never asks for a row the lists no longer hold; and the like,
// delete, hide and comment-count actions on them. A like touches the cache
// only for a moment it holds. Main thread only.
class MomentList : public QObject
{
    Q_OBJECT
public:
    static inline const QString kHideDoneText = QStringLiteral("删除成功");
    static inline const QString kHideFailedText = QStringLiteral("删除失败");
    // The text is measured this much narrower than the list.
    static constexpr qreal kTextWidthInset = 80;

    void setListWidth(qreal width) { m_listWidth = width; }

    const QList<WFMessageBody> &contentDataSource() const { return m_contentDataSource; }
    const QList<YMTextData> &tableDataSource() const { return m_tableDataSource; }
    // The row of a moment in the lists, -1 when they no longer hold it.
    int rowOfMoment(qint64 momentId) const;

    // Flips the like of the moment at `row` at once and tells the host; the
    // cache follows a successful reply. Returns whether it is now liked.
    bool toggleLike(int row);
    // Deletes an own moment; on success it leaves the lists.
    void deleteMoment(qint64 momentId);
    // An administrator hides a moment; the rows stay.
    void hideMoment(qint64 momentId);
    // The count the comment page wrote back; the rows are redrawn with it.
    void setCommentCount(qint64 momentId, qint64 count);

signals:
    void rowsChanged();
    // The moment that was at `row` has left the lists (and its table row).
    void momentRemoved(int row);
    // A short message for the user.
    void message(const QString &text);

protected:
    // `measure`: the width of a cluster of moment text (the moment font's
    // own in the app, a fixed one in tests).
    MomentList(MomentWidthMeasure measure, qreal listWidth, QObject *parent);

    // The moments become the rows, each measured at the list's width.
    void setMoments(const QList<WFMessageBody> &moments);
    MomentCache &cache() { return m_cache; }
    // A deleted moment, before it leaves the lists.
    virtual void momentDeleted(qint64 momentId);

private:
    YMTextData measured(const WFMessageBody &body) const;

    MomentWidthMeasure m_measure;
    MomentCache m_cache;
    qreal m_listWidth;
    QList<WFMessageBody> m_contentDataSource;
    QList<YMTextData> m_tableDataSource;
};
