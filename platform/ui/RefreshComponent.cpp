/*
 * Runs the state machine and drawing that the header and the footer share. A drag past the strip's
 * height moves it from Idle to Pulling, and moving back ends Pulling. A release while Pulling
 * starts Refreshing. beginRefreshing goes to Refreshing, or to WillRefresh while the table is
 * hidden, and tableDidShow finishes that step. All side effects happen in setState: the title, the
 * arrow turn, the spinner, the subclass's inset changes, the signals and the action. TableView
 * calls the protected hooks as a friend, and paintEvent draws the text centred with the icon to
 * its left.
 */
#include "platform/ui/RefreshComponent.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/TableView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kTextColour(90, 90, 90);
constexpr int kArrowMs = 150;
constexpr int kSpinnerMs = 1000;
constexpr qreal kIconGap = 18;
constexpr qreal kIconSize = 20;

QFont stateFont()
{
    QFont font;
    font.setPixelSize(14);
    font.setBold(true);
    return font;
}

QFont detailFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

} // namespace

RefreshComponent::RefreshComponent(TableView *table, std::function<void()> action, int height)
    : QWidget(table)
    , m_table(table)
    , m_action(std::move(action))
{
    // Lets presses and drags pass through the strip to the table beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(table->width(), height);
}

void RefreshComponent::setTitle(const QString &title, State state)
{
    m_titles[state] = title;
    // Other states only store the title, so text set by setStateText stays until the state
    // changes.
    if (state == m_state)
        m_stateText = title;
    update();
}

QString RefreshComponent::titleFor(State state) const { return m_titles[state]; }

void RefreshComponent::setStateText(const QString &text)
{
    m_stateText = text;
    update();
}

void RefreshComponent::beginRefreshing()
{
    if (isRefreshing())
        return;
    // A destroyed table leaves m_table null, which also gives WillRefresh.
    setState(m_table && m_table->isVisible() ? Refreshing : WillRefresh);
}

void RefreshComponent::tableDidShow()
{
    if (m_state == WillRefresh)
        setState(Refreshing);
}

void RefreshComponent::tableDidScroll()
{
    // The geometry follows every scroll, momentum included. State changes below it happen only
    // while a finger drags.
    tableLayoutChanged();
    if (!m_table || !m_table->isDragging())
        return;
    // Strictly past the height: a header pulled exactly 54 stays Idle, and one pulled 54.5 turns
    // to Pulling.
    if (m_state == Idle && pulledDistance() > height())
        setState(Pulling);
    else if (m_state == Pulling && pulledDistance() <= height())
        setState(Idle);
}

void RefreshComponent::tableDidEndDragging()
{
    // A release while Idle does nothing, so a short pull springs back without a refresh.
    if (m_state == Pulling)
        setState(Refreshing);
}

void RefreshComponent::endRefreshing()
{
    // From WillRefresh this goes straight to Idle. setState then skips leaveRefreshing and
    // refreshingEnded, and the action never ran.
    if (isRefreshing())
        setState(Idle);
}

void RefreshComponent::setState(State state)
{
    // Setting the same state again does nothing, so the action cannot run twice for one refresh.
    if (state == m_state)
        return;
    const State old = m_state;
    m_state = state;
    // Any text from setStateText gives way to the new state's title.
    m_stateText = m_titles[state];
    turnArrow(state == Pulling);
    if (state == Refreshing) {
        // m_spin runs from 0 to 1 over kSpinnerMs and sets the wheel's turn in paintEvent.
        m_spinner = Animator::animate(this, 0, 1, kSpinnerMs, QEasingCurve(),
                                      [this](qreal turn) {
                                          m_spin = turn;
                                          update();
                                      },
                                      {}, -1);
        // The inset changes before the signal and the action, so both see the table already laid
        // out for refreshing.
        enterRefreshing();
        emit refreshingStarted();
        if (m_action)
            m_action();
    } else if (old == Refreshing) {
        if (m_spinner)
            m_spinner->stop();
        leaveRefreshing();
        emit refreshingEnded();
    }
    update();
}

void RefreshComponent::turnArrow(bool flipped)
{
    if (m_arrowAnimation)
        m_arrowAnimation->stop();
    // The new turn starts from the current m_arrowTurn, so reversing in mid-turn carries on
    // smoothly from there.
    m_arrowAnimation = Animator::animate(this, m_arrowTurn, flipped ? 1 : 0, kArrowMs, QEasingCurve(), [this](qreal turn) {
        m_arrowTurn = turn;
        update();
    });
}

void RefreshComponent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString detail = detailText();
    const QFontMetricsF stateMetrics(stateFont());
    const QFontMetricsF detailMetrics(detailFont());
    const qreal lineGap = 4;
    // Leaves room for the detail line only when it has text, so a single line stays centred.
    const qreal blockHeight = stateMetrics.height() + (detail.isEmpty() ? 0 : lineGap + detailMetrics.height());
    const qreal top = (height() - blockHeight) / 2;
    painter.setPen(kTextColour);
    painter.setFont(stateFont());
    painter.drawText(QRectF(0, top, width(), stateMetrics.height()), Qt::AlignCenter, m_stateText);
    if (!detail.isEmpty()) {
        painter.setFont(detailFont());
        painter.drawText(QRectF(0, top + stateMetrics.height() + lineGap, width(), detailMetrics.height()),
                         Qt::AlignCenter, detail);
    }
    // NoMoreData shows only its text, with no arrow or spinner.
    if (m_state == NoMoreData)
        return;

    // The icon stands left of the widest line of text.
    const qreal textWidth = std::max(stateMetrics.horizontalAdvance(m_stateText),
                                     detail.isEmpty() ? 0.0 : detailMetrics.horizontalAdvance(detail));
    // With width 375 and text 100 wide, the icon centre is at 187.5 - 50 - 18 - 10 = 109.5.
    const QPointF centre(width() / 2.0 - textWidth / 2 - kIconGap - kIconSize / 2, height() / 2.0);
    if (isRefreshing()) {
        ActivityIndicatorView::paintWheel(painter, centre, kIconSize, kTextColour, m_spin);
        return;
    }
    painter.translate(centre);
    // The path is drawn pointing down, so the header's idle arrow points down and the footer's is
    // turned up. Pulling adds up to 180 degrees more.
    painter.rotate((arrowUpWhenIdle() ? 180 : 0) + 180 * m_arrowTurn);
    painter.setPen(QPen(kTextColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(0, -kIconSize / 2), QPointF(0, kIconSize / 2));
    QPainterPath head;
    head.moveTo(-5, kIconSize / 2 - 6);
    head.lineTo(0, kIconSize / 2);
    head.lineTo(5, kIconSize / 2 - 6);
    painter.drawPath(head);
}
