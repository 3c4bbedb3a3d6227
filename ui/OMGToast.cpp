/*
 * Builds a toast's box and label when the toast is constructed, and keeps them out of any window
 * until a show call places the box, centred on a point, in the key window. That call hands
 * TransientMessages a callback that shows the box, fades it in and starts the hide timer. The
 * timer, a press on the box or a screen orientation change starts the fade-out, and the end of the
 * fade-out hides and deletes the box. Once shown, the window owns the box and the box owns the
 * toast, so deleting the box also deletes the toast, its timer and its animations. Every static
 * helper goes through present, which deletes a toast that found no window.
 */
#include "ui/OMGToast.h"

#include "platform/core/Timer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Label.h"
#include "platform/ui/TransientMessages.h"
#include "platform/ui/ViewController.h"
#include "ui/StringExtension.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>

#include <cmath>

namespace {

constexpr qreal kCornerRadius = 5;
constexpr qreal kBorderWidth = 1;
constexpr int kFontSize = 14;
// Both colours are translucent, and with WA_TranslucentBackground on the box the corners outside
// the rounded rectangle stay see-through.
const QColor kBoxColor = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.75f);
const QColor kBorderColor = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f);

QFont toastFont()
{
    QFont font;
    font.setPixelSize(kFontSize);
    font.setBold(true);
    return font;
}

// The box: a button (so a touch-down reaches the toast) drawn as a rounded,
// bordered dark rectangle.
class ToastBox : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Insets by half the pen width so the border's outer half stays inside the widget: for a
        // 100 by 40 box the outline runs from 0.5 to 99.5 across and from 0.5 to 39.5 down.
        const QRectF box = QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
        painter.setPen(QPen(kBorderColor, kBorderWidth));
        painter.setBrush(kBoxColor);
        painter.drawRoundedRect(box, kCornerRadius, kCornerRadius);
    }
};

} // namespace

OMGToast::OMGToast(const QString &text)
    : m_text(text)
{
    auto *box = new ToastBox;
    box->setObjectName(QStringLiteral("toast"));
    box->setAttribute(Qt::WA_TranslucentBackground);
    m_contentView = box;
    m_label = new Label(text, box);
    m_label->setObjectName(QStringLiteral("toastLabel"));
    // A toast may carry a host's message: shown as written, never as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(toastFont());
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    // The label fills the whole box, and its margin equals kPadding, so the text sits where
    // boxSizeForText allowed for it.
    m_label->setMargin(int(kPadding));
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Presses pass through the label to the box, so a tap on the text still emits the box's
    // pressed signal and fades the toast out.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSize size = boxSizeForText(text).toSize();
    m_label->setGeometry(QRect(QPoint(0, 0), size));
    box->resize(size);
    m_opacity = new QGraphicsOpacityEffect(box);
    // Starts fully transparent, so the fade-in runs from 0 to 1.
    m_opacity->setOpacity(0);
    box->setGraphicsEffect(m_opacity);

    // Single shot, so one timeout starts one fade-out; its interval is set only when the box is
    // shown, from m_duration.
    m_hideTimer = new Timer(this);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &Timer::timeout, this, &OMGToast::hideAnimation);
    connect(box, &QAbstractButton::pressed, this, &OMGToast::hideAnimation);
    // Without a primary screen the orientation trigger is left out and the other two triggers
    // remain.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::orientationChanged, this, &OMGToast::hideAnimation);
}

OMGToast::~OMGToast()
{
    // A box that was never shown has no window to free it.
    if (m_contentView && !m_contentView->parentWidget())
        delete m_contentView;
}

// m_contentView is held as a plain QWidget; the cast yields null once the box is gone or is no
// longer a button.
QAbstractButton *OMGToast::contentView() const { return qobject_cast<QAbstractButton *>(m_contentView.data()); }

QSizeF OMGToast::boxSizeForText(const QString &text)
{
    // The height bound of 1e7 leaves only the width to wrap. A measured 120.3 by 17.2 rounds up to
    // 121 by 18, and adding 11 on each side gives a 143 by 40 box.
    const QSizeF measured = StringExtension::sizeWithFont(text, toastFont(), QSizeF(kMaxTextWidth, 1e7));
    return QSizeF(std::ceil(measured.width()) + 2 * kPadding, std::ceil(measured.height()) + 2 * kPadding);
}

qreal OMGToast::alpha() const { return m_opacity->opacity(); }

void OMGToast::show()
{
    if (AppWindow *window = AppWindow::keyWindow())
        showCentredAt(window->width() / 2.0, window->height() / 2.0);
}

void OMGToast::showFromTopOffset(qreal offset)
{
    // The box's centre sits half its height below offset, so its top edge ends up offset points
    // below the window's top.
    if (AppWindow *window = AppWindow::keyWindow())
        showCentredAt(window->width() / 2.0, m_contentView->height() / 2.0 + offset);
}

void OMGToast::showFromBottomOffset(qreal offset)
{
    // Mirror of the top case: the box's bottom edge ends up offset points above the window's
    // bottom.
    if (AppWindow *window = AppWindow::keyWindow())
        showCentredAt(window->width() / 2.0, window->height() - (m_contentView->height() / 2.0 + offset));
}

void OMGToast::showCentredAt(qreal centerX, qreal centerY)
{
    AppWindow *window = AppWindow::keyWindow();
    // Returns when there is no key window, when the box is gone, or when the box already has a
    // parent; so a second show on the same toast does nothing.
    if (!window || !m_contentView || m_contentView->parentWidget())
        return;
    QWidget *box = m_contentView;
    box->setParent(window);
    // From here the box owns the toast: it goes when the box goes.
    setParent(box);
    // Rounds the top-left corner: a centre x of 187.5 with a width of 143 gives x 116.
    box->move(int(std::lround(centerX - box->width() / 2.0)), int(std::lround(centerY - box->height() / 2.0)));
    // A HUD mark still up keeps the centre until its time is over.
    const auto kind = m_afterProgress ? TransientMessages::ToastAfterProgress : TransientMessages::Toast;
    TransientMessages::show(window, kind, this, [this, window] {
        m_contentView->show();
        // Over a HUD that is up, and over the next value of a progress ring.
        TransientMessages::keepOverHud(window, m_contentView);
        showAnimation();
        // The hide timer starts together with the fade-in, so the duration counts from the start
        // of the fade-in: 2.0 seconds gives 2000 ms, and the 300 ms fade-out follows.
        const int ms = int(std::lround(m_duration * 1000));
        m_hideTimer->start(ms);
        // Its box is up until it has faded out: a mark that waits for it
        // comes only then, never under it.
        return ms + kFadeMs;
    });
}

void OMGToast::showAnimation() { animateAlpha(1, false); }

void OMGToast::hideAnimation()
{
    // A box that is gone or was never shown ignores presses, timeouts and orientation changes.
    // While the box is up, another trigger starts the fade-out again from the current opacity.
    if (!m_contentView || !m_contentView->parentWidget())
        return;
    animateAlpha(0, true);
}

void OMGToast::animateAlpha(qreal to, bool hiding)
{
    // Stops any fade still running so two animations never drive the opacity at once; the new one
    // starts from the opacity already reached, so a hide during the fade-in turns back smoothly.
    if (m_animation)
        m_animation->stop();
    auto *animation = new QPropertyAnimation(m_opacity, "opacity", this);
    animation->setObjectName(hiding ? QStringLiteral("hide") : QStringLiteral("show"));
    animation->setDuration(kFadeMs);
    animation->setEasingCurve(hiding ? Animator::easeOut() : Animator::easeIn());
    animation->setStartValue(m_opacity->opacity());
    animation->setEndValue(to);
    if (hiding)
        connect(animation, &QPropertyAnimation::finished, this, &OMGToast::dismissToast);
    m_animation = animation;
    Animator::start(animation, QAbstractAnimation::DeleteWhenStopped);
}

void OMGToast::dismissToast()
{
    if (!m_contentView)
        return;
    m_contentView->hide();
    // Deferred because this runs from the animation's finished signal, and the animation is a
    // child of the toast, which is a child of the box.
    m_contentView->deleteLater();
}

OMGToast *OMGToast::present(const QString &text, double duration, void (OMGToast::*show)(qreal), qreal offset,
                            bool afterProgress)
{
    // show points to showFromTopOffset or showFromBottomOffset, which take offset; a null show
    // uses the centred show, which ignores offset.
    auto *toast = new OMGToast(text);
    toast->setDuration(duration);
    toast->m_afterProgress = afterProgress;
    if (show)
        (toast->*show)(offset);
    else
        toast->show();
    // showCentredAt makes the box the toast's parent, so no parent means nothing was shown; the
    // deferred delete then runs the destructor, which frees the unparented box.
    if (!toast->parent())
        toast->deleteLater(); // no window to show it in
    return toast;
}

// Overloads without a duration use kDefaultDuration, 2 seconds.
OMGToast *OMGToast::showWithText(const QString &text) { return present(text, kDefaultDuration, nullptr, 0); }
OMGToast *OMGToast::showWithText(const QString &text, double duration) { return present(text, duration, nullptr, 0); }

OMGToast *OMGToast::showAfterProgress(const QString &text, double duration)
{
    return present(text, duration, nullptr, 0, true);
}

OMGToast *OMGToast::showWithTextTopOffset(const QString &text, qreal topOffset)
{
    return present(text, kDefaultDuration, &OMGToast::showFromTopOffset, topOffset);
}

OMGToast *OMGToast::showWithTextTopOffset(const QString &text, qreal topOffset, double duration)
{
    return present(text, duration, &OMGToast::showFromTopOffset, topOffset);
}

OMGToast *OMGToast::showWithTextBottomOffset(const QString &text, qreal bottomOffset)
{
    return present(text, kDefaultDuration, &OMGToast::showFromBottomOffset, bottomOffset);
}

OMGToast *OMGToast::showWithTextBottomOffset(const QString &text, qreal bottomOffset, double duration)
{
    return present(text, duration, &OMGToast::showFromBottomOffset, bottomOffset);
}
