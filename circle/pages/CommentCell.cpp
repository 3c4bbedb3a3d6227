/*
 * One comment row: a round avatar beside a bubble that holds the name, time, text and reply
 * button. The constructor lays everything out once from fixed sizes. configureCellWithReplyData
 * fills the row from a ReplyInfoData and uses commentText to prefix replies with the addressee and
 * colour that part. Taps on the avatar and the reply button report whichever index path
 * setIndexpath set last.
 */
#include "circle/pages/CommentCell.h"

#include "circle/RelativeTimeText.h"
#include "circle/pages/AttributedLabel.h"
#include "circle/pages/CircleCellViews.h"
#include "circle/pages/PeopleViews.h"
#include "platform/ui/Images.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/URLImageView.h"

#include <QPainter>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kNamePixels = 15;
constexpr int kTextPixels = 12;
constexpr int kBubbleHeight = 100;
const QColor kCellBackground(231, 231, 231);
const QColor kNameColor(131, 169, 222);

// The speech bubble behind a comment.
class Bubble : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Asks for the picture at the widget's current size on every paint, so the bubble follows its
    // geometry.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), Images::imageNamed(QStringLiteral("messageBG_icon"), size()));
    }
};

} // namespace

CommentCell::CommentCell(QWidget *parent)
    : TableViewCell(StyleDefault, kReuseIdentifier, parent)
{
    using namespace PeopleViews;
    setSelectionStyle(SelectionStyleNone);
    setBackgroundColor(kCellBackground);
    m_avatar = CircleCellViews::avatar(contentView(), QRect(10, 20, 40, 40));
    // The lambda reads m_indexpath at tap time, so a reused cell reports the row it now shows.
    new TapRecognizer(m_avatar, [this](const QPoint &) { emit avatarTapped(m_indexpath); });
    // The bubble starts at the avatar's right edge (50) and ends 10 before the screen edge.
    const int bubbleX = m_avatar->geometry().right() + 1;
    m_bubble = new Bubble(contentView());
    m_bubble->setGeometry(bubbleX, m_avatar->y(), Screen::width() - bubbleX - 10, kBubbleHeight);
    const int nameLine = lineHeight(kNamePixels);
    m_name = label(m_bubble, QRect(20, 20, 150, nameLine), kNamePixels, kNameColor);
    // A 150-wide block at the bubble's right, on the name's line.
    m_time = label(m_bubble, QRect(m_bubble->width() - 150, m_name->y(), 150, nameLine), kTextPixels, Qt::gray);
    m_time->setAlignment(Qt::AlignCenter);
    m_text = new AttributedLabel(m_bubble);
    m_text->setFont(systemFont(kTextPixels));
    // The text sits 10 below the name and is 60 narrower than the bubble, leaving room at its
    // right for the reply button. For example, with bubble width w the text ends before w − 40 and
    // the button spans w − 30 to w − 5.
    m_text->setGeometry(m_name->x(), m_name->geometry().bottom() + 1 + 10, m_bubble->width() - 60, 50);
    m_replyButton = new QPushButton(m_bubble);
    m_replyButton->setObjectName(QStringLiteral("replyComment"));
    m_replyButton->setGeometry(m_text->geometry().right() + 1 + 10, m_text->y(), 25, 25);
    // The reply button is set not to take keyboard focus when clicked.
    m_replyButton->setFocusPolicy(Qt::NoFocus);
    QIcon icon(Images::imageNamed(QStringLiteral("commentD_icon"), QSize(25, 25)));
    icon.addPixmap(Images::imageNamed(QStringLiteral("commentT_icon"), QSize(25, 25)), QIcon::Active);
    m_replyButton->setIcon(icon);
    m_replyButton->setIconSize(QSize(25, 25));
    m_replyButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // The press is handled by ListButtonAction instead of clicked, and it reports the index path
    // current at that moment.
    new ListButtonAction(m_replyButton, [this] { emit didReplyButtonClicked(m_indexpath); });
}

QString CommentCell::commentText(const ReplyInfoData &reply, QList<QTextLayout::FormatRange> *formats)
{
    // A reply id that is missing or 0 marks a plain comment: its text is returned as it is, with
    // no formats.
    if (reply.replycommentid.value_or(0) == 0)
        return reply.textContent;
    // For example, toNickname "A" and text "hi" give "回复@A: hi".
    const QString text = QStringLiteral("回复@%1: %2").arg(reply.toNickname, reply.textContent);
    if (formats) {
        QTextLayout::FormatRange blue;
        // "回复" is two characters, so the search finds "@name" at index 2. The length counts the
        // '@' as well, giving 2 for "@A".
        blue.start = int(text.indexOf(QLatin1Char('@') + reply.toNickname));
        blue.length = int(reply.toNickname.size()) + 1;
        blue.format.setForeground(kSystemBlue);
        formats->append(blue);
    }
    return text;
}

void CommentCell::configureCellWithReplyData(const ReplyInfoData &reply)
{
    // Kept for the owner to read; it is 0 when the comment answers no other.
    m_replycommentid = reply.replycommentid.value_or(0);
    m_name->setText(reply.fromNickname);
    m_avatar->setImageWithURL(QUrl(reply.fromHeadImgUrl), m_avatar->placeholderImage());
    // Without a creation time, the time label is cleared.
    m_time->setText(reply.createTime ? RelativeTimeText::text(*reply.createTime) : QString());
    QList<QTextLayout::FormatRange> formats;
    const QString text = commentText(reply, &formats);
    m_text->setText(text, formats);
}

