/*
 * Sizes and places the bar from the visible and content lengths passed to showFor. Each call
 * restarts a single-shot timer. When it fires, the moving callback decides whether to wait another
 * kHideMs or hide the bar.
 */
#include "platform/ui/ScrollIndicator.h"

#include "platform/core/Timer.h"

#include <cmath>

namespace {

constexpr int kWidth = 3;
constexpr int kInset = 3;
constexpr int kHideMs = 500;
constexpr qreal kShortest = 36;

int whole(qreal points) { return int(std::lround(points)); }

} // namespace

ScrollIndicator::ScrollIndicator(QWidget *view, std::function<bool()> moving)
    : QWidget(view)
    , m_hide(new Timer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 90); border-radius: 1px;"));
    hide();
    m_hide->setSingleShot(true);
    connect(m_hide, &Timer::timeout, this, [this, moving = std::move(moving)] {
        if (moving())
            m_hide->start(kHideMs);
        else
            hide();
    });
}

void ScrollIndicator::showFor(qreal top, qreal visible, qreal content, qreal progress)
{
    // The bar's share of the visible length matches the visible share of the content. Visible 500
    // of 2000 gives 125, and the result is never below 36.
    const qreal length = std::max<qreal>(kShortest, visible * visible / content);
    // Progress 0 puts the bar at top, and 1 puts its end at the bottom of the visible stretch.
    // With top 64, visible 500, length 125 and progress 0.5, y is 251.5, which becomes 252.
    const qreal y = top + (visible - length) * progress;
    setGeometry(parentWidget()->width() - kWidth - kInset, whole(y), kWidth, whole(length));
    show();
    // Raising keeps the bar above siblings added after it.
    raise();
    m_hide->start(kHideMs);
}
