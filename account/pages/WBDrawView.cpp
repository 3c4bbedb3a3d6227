/*
 * Draws the level progress bar and computes its fill share from the stored step count and
 * next-level distance.
 */
#include "account/pages/WBDrawView.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor kBlue(48, 153, 254);

} // namespace

WBDrawView::WBDrawView(const QRect &frame, double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setGeometry(frame);
}

double WBDrawView::shareOf(qint64 totalSteps, qint64 nextLevelDistance)
{
    // A zero or negative distance gives 0, so no division by zero can happen.
    if (nextLevelDistance <= 0)
        return 0;
    // For example, 1500 steps of 2000 give 0.75, and 2500 of 2000 are held to 1.
    return std::clamp(double(totalSteps) / double(nextLevelDistance), 0.0, 1.0);
}

double WBDrawView::storedShare()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    return shareOf(defaults.integerForKey(PreferenceKeys::TotalSteps),
                   defaults.integerForKey(PreferenceKeys::Nextleveldistance));
}

void WBDrawView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor track = kBlue;
    track.setAlphaF(0.5);
    painter.fillRect(rect(), track);
    // m_scale is used as given; a value from shareOf keeps the fill within the track.
    painter.fillRect(QRectF(0, 0, width() * m_scale, height()), kBlue);
    painter.setPen(QPen(QColor(255, 255, 0, 128), 2));
    // The rect is inset by 1 so that the 2-pixel pen, centred on the edge, stays inside the
    // widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}
