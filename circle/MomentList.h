#pragma once

#include "circle/MomentCache.h"
#include "circle/MomentTypesetter.h"
#include "circle/WFMessageBody.h"
#include "circle/YMTextData.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class HttpResult;

// Moments shown as table rows: the moments and their measured rows, which
// always change together, every change announced (rowsChanged), so a table
// built on them never asks for a row the lists no longer hold; and the like,
// delete, hide and comment-count actions on them. A like touches the cache
// only for a moment it holds.
//
// A like or unlike shows at once and is kept (in the cache too) once the
// host has taken it. One the host did not take, or whose result is not
// known (no answer, a cut, a server error), is not shown as done: the row
// goes back to what it showed before the presses, and the moment is read
// from the host (getmomentdetail), whose like state and count then show and
// are cached, unless the like was pressed again after the read went out. A
// read that fails leaves the like unsettled until settleLikes() reads it
// again. A shown count never goes below 0. Main thread only.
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
    // Reads the host's like state of every moment whose like is not settled.
    void settleLikes();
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
    // The presses on one moment's like whose replies are awaited, and what
    // the row showed before the first of them.
    struct LikeSeries
    {
        int inFlight = 0;
        bool allTaken = true;
        bool likedBefore = false;
        qint64 countBefore = 0;
        bool liked = false; // what the last press asked for
    };

    YMTextData measured(const WFMessageBody &body) const;
    void likeAnswered(qint64 momentId, const HttpResult &result);
    void readLikeBack(qint64 momentId);
    void likeReadBack(qint64 momentId, int pressesBefore, const HttpResult &result);
    // The moment's row shows `liked` and `count` (announced when it changes).
    void showLike(qint64 momentId, bool liked, qint64 count);
    // Sets them in both lists; whether anything changed.
    bool setLike(int row, bool liked, qint64 count);

    MomentWidthMeasure m_measure;
    MomentCache m_cache;
    qreal m_listWidth;
    QList<WFMessageBody> m_contentDataSource;
    QList<YMTextData> m_tableDataSource;
    QHash<qint64, LikeSeries> m_likeSeries;
    QSet<qint64> m_unsettledLikes;
    // How many times each moment's like was pressed: a read-back answers
    // only for the presses made before it went out.
    QHash<qint64, int> m_likePresses;
};
