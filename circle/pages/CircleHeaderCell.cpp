/*
 * The feed's banner row: a background picture, a message button at the top right, and a centred
 * avatar with the nickname below it. An application-wide event filter notes whether a press began
 * on the row. After its release, the filter signals pressEnded on a later event-loop turn, so the
 * page can hold off replacing the row while a finger is on it. setHasMessage swaps the button's
 * pair of icons.
 */
#include "circle/pages/CircleHeaderCell.h"

#include "circle/pages/CircleCellViews.h"
#include "circle/pages/NamedImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/URLImageView.h"
#include "ui/Frame.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Sizes and the avatar's top edge in pixels. The avatar is centred across the screen from
// kAvatarSide.
constexpr int kMessageSide = 40;
constexpr int kAvatarSide = 60;
constexpr int kAvatarTop = 80;

} // namespace

CircleHeaderCell::CircleHeaderCell(QWidget *parent) : TableViewCell(StyleDefault, QString(), parent)
{
    QWidget *content = contentView();
    const int screenWidth = Screen::width();
    auto *background = new NamedImageView(QStringLiteral("NewCircleBG_Img"), content);
    background->setGeometry(0, 0, screenWidth, kHeight);

    m_messageBtn = new Button(content);
    // The message button sits 20 from the top and 20 from the right edge.
    m_messageBtn->setGeometry(screenWidth - kMessageSide - 20, 20, kMessageSide, kMessageSide);
    // Gives the button its "noMessage" icons until the page says otherwise.
    setHasMessage(false);

    m_headerImageView = CircleCellViews::avatar(
        content, QRect((screenWidth - kAvatarSide) / 2, kAvatarTop, kAvatarSide, kAvatarSide));
    // The recogniser's lambda captures the row and emits avatarTapped on each tap of the avatar.
    new TapRecognizer(m_headerImageView, [this](const QPoint &) { emit avatarTapped(); });

    QFont font(QStringLiteral("TrebuchetMS-Bold"));
    font.setBold(true);
    font.setPixelSize(18);
    // The name sits 10 below what Frame::buttom gives for the avatar and spans the full width. Its
    // height is one line of the bold 18-pixel font.
    m_nameLabel = CircleCellViews::label(content,
                                         QRect(0, int(Frame::buttom(m_headerImageView)) + 10, screenWidth,
                                               CircleCellViews::lineHeight(font)),
                                         Qt::white, font);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    // kDefaultName shows until the page sets the user's nickname.
    m_nameLabel->setText(kDefaultName);
    // A press may land on any view of the row and end over another.
    qApp->installEventFilter(this);
}

bool CircleHeaderCell::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees every press in the application, but only a press on the row or one of its
    // descendants marks the row pressed.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            m_pressed = true;
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressed
               && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
        // The press ends only when no button is still held; releasing one of two buttons keeps it.
        m_pressed = false;
        // After the release has reached the view under the finger.
        QMetaObject::invokeMethod(this, &CircleHeaderCell::pressEnded, Qt::QueuedConnection);
    }
    // Returning false passes every event on to its target, so the filter only watches.
    return false;
}

void CircleHeaderCell::setHasMessage(bool hasMessage)
{
    // The stem picks the pair: "D_icon" for normal and "T_icon" for highlighted.
    const QString stem = hasMessage ? QStringLiteral("HasMessage") : QStringLiteral("noMessage");
    m_messageBtn->setBackgroundImage(stem + QStringLiteral("D_icon"));
    m_messageBtn->setBackgroundImage(stem + QStringLiteral("T_icon"), Button::Highlighted);
}

