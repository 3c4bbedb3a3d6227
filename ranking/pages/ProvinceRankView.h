#pragma once

#include "ranking/RankChartGeometry.h"

#include <QWidget>

#include <optional>

// The province chart of the Ranking tab: one red bar per province, its
// activity index above it and its name in a grey strip along the bottom.
class ProvinceRankView : public QWidget
{
    Q_OBJECT
public:
    explicit ProvinceRankView(QWidget *parent = nullptr);

    // The provinces left to right; the caller asks for a redraw.
    void initRankList(const QList<ProvinceDayRank> &provinces);
    QList<ProvinceDayRank> provinceshowlist() const { return m_provinceshowlist; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<ProvinceDayRank> m_provinceshowlist;
    QList<ExRectF> m_rankRectList;
    std::optional<ExRectF> m_bgRect;
};
