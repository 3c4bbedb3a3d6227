/*
 * Builds and runs the comment input bar: composeView creates the backing, the bordered frame, the
 * text edit, the placeholder and the send button, and layoutContent and setHeightKeepingBottom
 * place them. Each text change updates the placeholder and resizes the bar through the
 * TextMeasure, animating the height while the bottom edge stays put. Soft-keyboard signals record
 * the keyboard's height and timing. Focus-in on the text view, seen through the event filter,
 * lifts the bar by that height, and focus-out lowers it. m_autoResize gates the lift, and sending
 * emits the text before ending the editing.
 */
#include "circle/pages/YMReplyInputView.h"

#include "platform/core/Timer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SoftKeyboard.h"
#include "ui/TapStrip.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>

#include <cmath>

namespace {

const QColor kBorderColor(227, 227, 229);
const QColor kSystemBlue(0, 122, 255);
constexpr qreal kWrapInset = 16;
constexpr qreal kWrapMaxHeight = 170;
constexpr int kTextViewBottomGap = 18;
constexpr int kSendButtonWidth = 55;
constexpr int kSendButtonHeight = 27;

} // namespace

QSizeF YMReplyInputView::sizeForFont(const QString &text, const QFont &font, const QSizeF &constraint)
{
    const QFontMetricsF metrics(font);
    if (constraint.isEmpty())
        return metrics.size(Qt::TextSingleLine, text);
    const QRectF bounds = metrics.boundingRect(QRectF(QPointF(), constraint), Qt::TextWordWrap, text);
    return QSizeF(std::ceil(bounds.width()), std::ceil(bounds.height()));
}

YMReplyInputView::YMReplyInputView(const QRect &frame, QWidget *aboveView, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    if (aboveView) {
        // The strip sits on aboveView and calls disappear on a tap; it starts hidden and shows
        // only from showCommentView or disappear.
        m_tapStrip = new TapStrip(aboveView, [this] { disappear(); });
        m_tapStrip->setObjectName(QStringLiteral("replyTapStrip"));
        m_tapStrip->setGeometry(0, 0, frame.width(), kOneLineHeight);
        m_tapStrip->hide();
    }
    // The children must exist before the keyboard signals can reach handlers that use m_textView.
    composeView();
    SoftKeyboard &keyboard = SoftKeyboard::shared();
    connect(&keyboard, &SoftKeyboard::keyboardWillShow, this, &YMReplyInputView::keyboardWillShow);
    connect(&keyboard, &SoftKeyboard::keyboardWillHide, this, &YMReplyInputView::keyboardWillHide);
    connect(&keyboard, &SoftKeyboard::keyboardDidShow, this, &YMReplyInputView::keyboardDidShow);
}

YMReplyInputView::~YMReplyInputView()
{
    // The QPointer is null if the strip was already destroyed elsewhere, so it is deleted here
    // only while it still exists.
    if (m_tapStrip)
        delete m_tapStrip.data();
}

void YMReplyInputView::composeView()
{
    // Full-size backing widget, lowered at the end of composeView so it stays behind every other
    // child.
    m_inputBackgroundView = new QWidget(this);
    m_inputBackgroundView->setGeometry(rect());
    m_inputBackgroundView->setAttribute(Qt::WA_TransparentForMouseEvents);

    // A disabled, mouse-transparent line edit only draws the rounded border; created before the
    // text view, it stacks beneath it, and taps pass through.
    m_textViewBackgroundView = new QLineEdit(this);
    m_textViewBackgroundView->setEnabled(false);
    m_textViewBackgroundView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textViewBackgroundView->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid #c8c8cd; border-radius: 5px; background: white; }"));

    m_textView = new QTextEdit(this);
    m_textView->setObjectName(QStringLiteral("replyText"));
    m_textView->setAcceptRichText(false);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: black; }"));
    QFont font = m_textView->font();
    font.setPointSizeF(15);
    m_textView->setFont(font);
    m_textView->document()->setDefaultFont(font);
    // 75 points of width are left for the send button, and 44 - 18 gives a 26-point text view for
    // one line.
    m_textView->setGeometry(5, kTopGap, width() - 75, kOneLineHeight - kTextViewBottomGap);
    // The filter sees the text view's focus changes and the return key; see eventFilter.
    m_textView->installEventFilter(this);
    connect(m_textView, &QTextEdit::textChanged, this, &YMReplyInputView::textViewDidChange);

    m_lblPlaceholder = new Label(QStringLiteral("评论..."), this);
    m_lblPlaceholder->setTextFormat(Qt::PlainText);
    m_lblPlaceholder->setFont(font);
    m_lblPlaceholder->setStyleSheet(QStringLiteral("QLabel { color: #aaaaaa; background: transparent; }"));
    m_lblPlaceholder->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_sendButton = new QPushButton(QStringLiteral("发表"), this);
    m_sendButton->setObjectName(QStringLiteral("sendReply"));
    m_sendButton->setFont(font);
    // The button leaves the focus (and the keyboard) with the text view.
    m_sendButton->setFocusPolicy(Qt::NoFocus);
    m_sendButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; }")
                                    .arg(kSystemBlue.name()));
    connect(m_sendButton, &QPushButton::clicked, this, &YMReplyInputView::sendButtonPressed);

    m_inputBackgroundView->lower();
    // Empty text sizes the bar to its one-line height, without animation, before the first layout.
    adjustTextInputHeightForText(QString());
    layoutContent();
}

void YMReplyInputView::layoutContent()
{
    // Widths follow the screen, not this widget: the text view spans 5 to screenWidth - 70, and
    // the 55-point button starts at screenWidth - 65. Heights and y stay as setHeightKeepingBottom
    // left them.
    const int screenWidth = Screen::width();
    m_textView->setGeometry(5, m_textView->y(), screenWidth - 75, m_textView->height());
    m_textViewBackgroundView->setGeometry(m_textView->geometry().adjusted(0, 0, 0, 3));
    m_lblPlaceholder->setGeometry(8, kTopGap + 2, 230, 20);
    m_sendButton->setGeometry(screenWidth - 65, m_textView->y(), kSendButtonWidth, kSendButtonHeight);
}

void YMReplyInputView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The children don't exist until composeView has run, so a resize before that skips the
    // layout.
    if (m_textView)
        layoutContent();
}

void YMReplyInputView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // A one-point top line in the border colour separates the bar from the content above.
    painter.fillRect(QRect(0, 0, width(), 1), kBorderColor);
}

QString YMReplyInputView::text() const { return m_textView->toPlainText(); }

void YMReplyInputView::setText(const QString &text)
{
    m_textView->setPlainText(text);
    updatePlaceholder();
    fitText();
}

void YMReplyInputView::setPlaceholder(const QString &placeholder) { m_lblPlaceholder->setText(placeholder); }

void YMReplyInputView::keyboardWillShow(qreal height, int animationMs)
{
    // Only stores the keyboard's height and timing and sets the move flag; the bar moves later, in
    // beganEditing.
    m_autoResize = true;
    m_keyboardHeight = height;
    m_keyboardAnimationMs = animationMs;
}

void YMReplyInputView::keyboardWillHide(int animationMs)
{
    // The hide duration is stored so that liftTo(0) runs in the keyboard's time; a running lift
    // counts as lifted too.
    m_keyboardAnimationMs = animationMs;
    // A keyboard that goes while the text still has the focus (its own hide
    // key) takes the bar down with it.
    if (m_lift != 0 || m_liftAnimation)
        liftTo(0);
}

void YMReplyInputView::keyboardDidShow()
{
    // Focus can come before the keyboard reports its height, so a focused text view begins editing
    // again to lift by the reported height.
    if (m_textView->hasFocus())
        beganEditing();
}

void YMReplyInputView::beganEditing()
{
    // Without the move flag, or with no soft keyboard, the bar stays where it is.
    if (!m_autoResize || !SoftKeyboard::shared().hasSoftKeyboard())
        return;
    liftTo(m_keyboardHeight);
    // The height animation and the lift both move the bar relative to its current y, so they add
    // up rather than overwrite each other.
    fitText();
}

void YMReplyInputView::endedEditing()
{
    if (m_autoResize && SoftKeyboard::shared().hasSoftKeyboard()) {
        liftTo(0);
        fitText();
    }
    // The placeholder comes back whenever editing ends, whether the bar moved or not.
    updatePlaceholder();
}

void YMReplyInputView::liftTo(qreal lift)
{
    // A lift still running is stopped so that two animations never move the bar at once; the new
    // one starts from the current m_lift.
    if (m_liftAnimation)
        m_liftAnimation->stop();
    m_liftAnimation = Animator::animate(this, m_lift, lift, m_keyboardAnimationMs, Animator::easeInOut(),
                                        [this](qreal value) { setLift(qRound(value)); });
}

void YMReplyInputView::setLift(int lift)
{
    // Moves by the change only: going from lift 100 to 216 moves the bar up 116 points, so m_lift
    // must match the offset already applied.
    move(x(), y() - (lift - m_lift));
    m_lift = lift;
}

void YMReplyInputView::showCommentView()
{
    // Sets the move flag again after a previous focus-out cleared it.
    m_autoResize = true;
    show();
    if (m_tapStrip) {
        m_tapStrip->show();
        m_tapStrip->raise();
    }
    // A text view that already has the focus gets no focus-in to begin with.
    if (m_textView->hasFocus())
        beganEditing();
    else
        m_textView->setFocus(Qt::OtherFocusReason);
}

void YMReplyInputView::disappear()
{
    // Ends editing while the move flag still holds, which lowers the bar, before setting the flag
    // again. Clearing the focus then runs the focus-out path in eventFilter if the text view had
    // the focus.
    endedEditing();
    m_autoResize = true;
    show();
    if (m_tapStrip)
        m_tapStrip->show();
    m_textView->clearFocus();
}

void YMReplyInputView::adjustTextInputHeightForText(const QString &text, bool animated)
{
    const QFont font = m_textView->font();
    // Compares the one-line height with the height wrapped inside the text view less a 16-point
    // inset; equal heights mean the text fits on one line.
    const int lineHeight = int(m_measure(text, font, QSizeF()).height());
    const int textHeight =
        int(m_measure(text, font, QSizeF(m_textView->width() - kWrapInset, kWrapMaxHeight)).height());
    // Text of several lines gets its height + 24, capped at 78: a wrapped height of 40 gives 64,
    // and one of 60 gives 78.
    const int newHeight = qMin(lineHeight == textHeight ? kOneLineHeight : textHeight + 24, kMaxHeight);
    if (m_heightAnimation)
        m_heightAnimation->stop();
    // Unanimated calls and unchanged heights apply at once.
    if (!animated || newHeight == height()) {
        setHeightKeepingBottom(newHeight);
        return;
    }
    m_heightAnimation = Animator::animate(this, height(), newHeight, kHeightChangeMs, QEasingCurve::Linear,
                                          [this](qreal value) { setHeightKeepingBottom(qRound(value)); });
}

void YMReplyInputView::setHeightKeepingBottom(int newHeight)
{
    const int oldHeight = height();
    // y moves up by the growth so the bottom stays put: going from 44 to 64 moves y up 20.
    setGeometry(x(), y() - (newHeight - oldHeight), width(), newHeight);
    m_inputBackgroundView->setGeometry(0, 0, width(), newHeight);
    // The text view keeps its 8-point top gap and leaves 18 points at the bottom; its frame below
    // stays 3 points taller.
    m_textView->setGeometry(m_textView->x(), kTopGap, m_textView->width(), newHeight - kTextViewBottomGap);
    m_textViewBackgroundView->setGeometry(m_textView->geometry().adjusted(0, 0, 0, 3));
}

void YMReplyInputView::textViewDidChange()
{
    updatePlaceholder();
    fitText();
}

void YMReplyInputView::updatePlaceholder() { m_lblPlaceholder->setHidden(!text().isEmpty()); }

void YMReplyInputView::sendButtonPressed()
{
    const QString reply = text();
    // Empty text sends nothing, and editing goes on.
    if (reply.isEmpty())
        return;
    // The text stays in the view after sending; disappear only ends the editing.
    emit YMReplyInputWithReply(reply, m_replyTag);
    disappear();
}

bool YMReplyInputView::eventFilter(QObject *watched, QEvent *event)
{
    // Focus-out also clears the move flag, so the keyboard isn't followed again until
    // showCommentView or keyboardWillShow sets it.
    if (watched == m_textView && event->type() == QEvent::FocusIn)
        beganEditing();
    if (watched == m_textView && event->type() == QEvent::FocusOut) {
        endedEditing();
        m_autoResize = false;
    }
    if (watched == m_textView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter are both caught, with any modifier; returning true keeps the key from
        // reaching the text view.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The return key sends a moment later instead of breaking the line.
            Timer::singleShot(this, kReturnSendDelayMs, [this] { sendButtonPressed(); });
            return true;
        }
    }
    // Other events go on to the text view unchanged.
    return QWidget::eventFilter(watched, event);
}
