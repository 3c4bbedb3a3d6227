/*
 * Runs the shared life of a dimming overlay and its panel: present() parents the overlay to the
 * view's window, covers it, and drives step() from 0 to 1, which places or fades the panel that
 * panelFrame() sizes. Presses on the panel stay off until every pending wait has called
 * waitEnded(): the entrance animation, plus the stray-press timer when guarded. A tapped button
 * goes through dismissWithClickedButtonIndex(), which reports the index and calls leave(). leave()
 * runs the same animation back to 0, then hides the overlay and deletes it later, so an overlay is
 * shown once.
 */
#include "platform/ui/PopupOverlay.h"

#include "platform/core/Timer.h"
#include "platform/ui/Animator.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

namespace {

class PlainButton : public QAbstractButton
{
public:
    PlainButton(const QString &title, const QColor &colour, bool bold, int fontSize, QWidget *parent)
        : QAbstractButton(parent)
        , m_colour(colour)
    {
        setText(title);
        QFont f;
        f.setPixelSize(fontSize);
        f.setBold(bold);
        setFont(f);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The pressed wash is black at alpha 22 over the button's whole rect; the text is inset 8
        // px on each side and centred.
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 22));
        painter.setPen(m_colour);
        painter.setFont(font());
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter, text());
    }

private:
    QColor m_colour;
};

} // namespace

PopupOverlay::PopupOverlay(Entrance entrance)
    : m_entrance(entrance)
    , m_panel(new QWidget(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
}

QAbstractButton *PopupOverlay::makeButton(const QString &title, const QColor &colour, bool bold, int fontSize,
                                          QWidget *parent)
{
    return new PlainButton(title, colour, bold, fontSize, parent);
}

void PopupOverlay::present(QWidget *view)
{
    QWidget *window = view ? view->window() : nullptr;
    if (!window)
        return;
    setParent(window);
    setGeometry(window->rect());
    m_showing = true;
    // Until it has come in the panel takes no press: the second tap of a
    // double tap that brought it must not land on its buttons. The overlay
    // takes such a press and lets it go with its release.
    m_panel->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_entered = false;
    // One wait is the entrance animation and the other is the guard timer. Example: when guarded,
    // the animation ends at 250 ms, leaving one wait, and the timer ends at 800 ms, leaving none,
    // so presses count from 800 ms.
    m_waits = m_guardsStrayPresses ? 2 : 1;
    // Lays the panel out at progress 0 before it is shown, so the first frame has it below the
    // window or fully transparent rather than at rest.
    step(0);
    show();
    raise();
    if (m_guardsStrayPresses)
        Timer::singleShot(this, kStrayPressMs, [this] { waitEnded(); });
    m_animation = Animator::animate(this, 0, 1, kAnimationMs, Animator::easeOut(), [this](qreal p) { step(p); },
                                    [this] { waitEnded(); });
}

void PopupOverlay::keepShownOnTop(QWidget *window)
{
    if (!window)
        return;
    for (QObject *child : window->children()) {
        // Only direct children of the window are checked; an overlay that is already leaving has
        // m_showing false and is not raised.
        if (auto *popup = qobject_cast<PopupOverlay *>(child); popup && popup->isVisible() && popup->isShowing())
            popup->raise();
    }
}

void PopupOverlay::waitEnded()
{
    // The m_showing check keeps a wait that ends after leave() has begun from making the panel
    // take presses again.
    if (--m_waits > 0 || !m_showing)
        return;
    m_entered = true;
    m_panel->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void PopupOverlay::leave(std::function<void()> done)
{
    if (!m_showing)
        return;
    m_showing = false;
    if (m_animation)
        m_animation->stop();
    // Starts from the current progress, so leaving during the entrance turns back from where the
    // panel is, not from 1.
    m_animation = Animator::animate(this, m_progress, 0, kAnimationMs, Animator::easeIn(), [this](qreal p) { step(p); },
                                    [this, done = std::move(done)] {
                                        hide();
                                        if (done)
                                            done();
                                        deleteLater();
                                    });
}

void PopupOverlay::dismissWithClickedButtonIndex(int index)
{
    // Once leave() has cleared m_showing, a second tap reports nothing, so the handler and the
    // signal each run at most once per overlay.
    if (!m_showing)
        return;
    if (m_handler)
        m_handler(index);
    emit clickedButtonAtIndex(index);
    leave({});
}

void PopupOverlay::step(qreal progress)
{
    m_progress = progress;
    QRect frame = panelFrame(size());
    if (m_entrance == SlideUp) {
        // The panel's top moves from the overlay's bottom to its rest position. Example: height
        // 800 and rest top 500 give 800 at 0, 650 at 0.5, and 500 at 1.
        frame.moveTop(int(height() - (height() - frame.top()) * progress));
    } else {
        // The opacity effect is made on the first step and reused for every step after it.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_panel->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_panel);
            m_panel->setGraphicsEffect(effect);
        }
        effect->setOpacity(progress);
    }
    m_panel->setGeometry(frame);
    update();
}

void PopupOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The dimming follows the animation. Example: halfway in, alpha is 0.4 × 0.5 = 0.2.
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(kDimmingAlpha * m_progress)));
}

void PopupOverlay::mousePressEvent(QMouseEvent *event)
{
    // Every press is accepted, so none goes on to the window below, including presses on a panel
    // that is still transparent to the mouse.
    event->accept();
    if (m_showing && m_entered && !m_panel->geometry().contains(event->position().toPoint()))
        tappedOutside();
}
