#pragma once

#include "ranking/RankChartGeometry.h"

#include <QWidget>

// The week chart of the Ranking tab: the own daily place as a red polyline
// over a grey grid with the pass line, today on the right, each day's date
// and beaten percent near the top.
class RankView : public QWidget
{
    Q_OBJECT
public:
    explicit RankView(QWidget *parent = nullptr);

    // The week, newest first; the caller asks for a redraw.
    void initRankList(const QList<UserDayRank> &rankList);
    QList<UserDayRank> rankList() const { return m_rankList; }
    QList<DayText> dayStrList() const { return m_dayStrList; }
    QString fixText() const { return m_fixText; }
    // As last drawn: each day's point, and the box of its date and percent.
    QList<QPointF> points() const;
    QList<QRectF> labelRects() const { return m_labelRects; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<UserDayRank> m_rankList;
    QList<ExPoint> m_ownLineList;
    QList<ExLine> m_lineList;
    QList<DayText> m_dayStrList;
    QString m_fixText;
    QList<QRectF> m_labelRects;
};
