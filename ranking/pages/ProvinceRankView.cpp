/*
 * Paints the province chart. A white background and a grey strip are drawn first; then, when there
 * are provinces, one red bar per province with its name on a shared line and its activity value
 * above the bar. Bar and strip geometry come from RankChartGeometry and are cached between paints,
 * and initRankList drops the cached bars so the next paint rebuilds them.
 */
#include "ranking/pages/ProvinceRankView.h"

#include <QPainter>

namespace {

const QColor kRed = QColor::fromRgbF(0.86, 0.23, 0.1);
constexpr int kFontSize = 10;

QRectF rectOf(const ExRectF &r)
{
    return QRectF(r.startX, r.startY, r.width, r.height);
}

} // namespace

ProvinceRankView::ProvinceRankView(QWidget *parent)
    : QWidget(parent)
{
    // The paint event fills the whole widget white before anything else, so nothing behind it
    // needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProvinceRankView::initRankList(const QList<ProvinceDayRank> &provinces)
{
    m_provinceshowlist = provinces;
    // Clearing the bars makes the next paint compute them again for the new provinces.
    m_rankRectList.clear();
}

void ProvinceRankView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The strip is computed on the first paint from the size at that moment and kept for every
    // later paint.
    if (!m_bgRect)
        m_bgRect = RankChartGeometry::provinceStrip(width(), height());
    painter.fillRect(rectOf(*m_bgRect), QColor::fromRgbF(0.85, 0.85, 0.85));
    // With no provinces only the background and the strip are drawn, and the cached bars stay
    // untouched.
    if (m_provinceshowlist.isEmpty())
        return;
    if (m_rankRectList.isEmpty())
        m_rankRectList = RankChartGeometry::provinceBars(m_provinceshowlist, width(), height());
    for (const ExRectF &bar : m_rankRectList)
        painter.fillRect(rectOf(bar), kRed);

    QFont font;
    font.setPixelSize(kFontSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0.5, 0.5, 0.5));
    // drawText takes a baseline, so the ascent is added to turn each computed top into a baseline.
    const int ascent = painter.fontMetrics().ascent();
    const double nameY = RankChartGeometry::provinceNameY(height());
    // The i-th bar carries the i-th province's name and value, in list order from left to right.
    for (qsizetype i = 0; i < m_rankRectList.size(); ++i) {
        const ExRectF &bar = m_rankRectList[i];
        const ProvinceDayRank &province = m_provinceshowlist[i];
        painter.drawText(QPointF(bar.startX, nameY + ascent), province.provinceName);
        painter.drawText(QPointF(bar.startX, RankChartGeometry::provinceValueY(bar) + ascent),
                         QString::number(province.activeLevel));
    }
}
