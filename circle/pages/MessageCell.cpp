/*
 * Lays out and fills a reply notice row. The constructor stacks name, quoted box, reply and time
 * to the right of the avatar, each 5 px below the previous. configureCellWithMessageData then sets
 * only content, so a reused cell keeps its layout and tap connection.
 */
#include "circle/pages/MessageCell.h"

#include "circle/RelativeTimeText.h"
#include "circle/pages/CircleCellViews.h"
#include "circle/pages/EmotionFittedLabel.h"
#include "circle/pages/PeopleViews.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/URLImageView.h"
#include "service/ServiceRequest.h"

#include <QLabel>

namespace {

constexpr int kNamePixels = 17;
constexpr int kTextPixels = 15;
constexpr int kTimePixels = 12;
const QColor kReplyBoxColor(242, 242, 242);

} // namespace

MessageCell::MessageCell(QWidget *parent)
    : TableViewCell(StyleDefault, kReuseIdentifier, parent)
{
    using namespace PeopleViews;
    setSelectionStyle(SelectionStyleNone);
    const int line = lineHeight(kNamePixels);
    m_avatar = CircleCellViews::avatar(contentView(), QRect(20, 10, 40, 40));
    // The text column starts 20 px past the avatar: 20 + 40 + 20 = 80.
    const int left = m_avatar->geometry().right() + 1 + 20;
    m_name = label(contentView(), QRect(left, m_avatar->y() + 10, 150, line), kNamePixels, Qt::black);
    // Both texts hold one line: a longer one ends in an ellipsis rather than
    // being cut at the edge or showing two half-cut lines.
    // The quoted text draws its emotions as the feed does.
    m_reply = new EmotionFittedLabel(contentView());
    // Runs to 20 px from the screen edge, 275 wide on a 375 screen; the reply text below takes the
    // same width.
    m_reply->setGeometry(QRect(left, m_name->geometry().bottom() + 1 + 5, Screen::width() - left - 20, 40));
    m_reply->setFont(systemFont(kTextPixels));
    m_reply->setObjectName(QStringLiteral("replyLabel"));
    m_reply->setStyleSheet(QStringLiteral("QLabel { color: gray; background: %1; }").arg(kReplyBoxColor.name()));
    // The tap carries no row; a listener has to look up the cell's index path itself.
    new TapRecognizer(m_reply, [this](const QPoint &) { emit replyLabelTapped(); });
    m_content = fittedLabel(contentView(), QRect(left, m_reply->geometry().bottom() + 1 + 5, m_reply->width(), line),
                            kTextPixels, Qt::black);
    m_time = label(contentView(), QRect(left, m_content->geometry().bottom() + 1 + 5, 150, line), kTimePixels,
                   Qt::gray);
}

void MessageCell::configureCellWithMessageData(const MyMessageData &notice)
{
    const qint64 ownUserId = ServiceRequest::userId();
    m_avatar->setImageWithURL(QUrl(notice.fromHeadImgUrl), m_avatar->placeholderImage());
    m_name->setText(notice.fromNickname);
    // The box text is built from the own user ID, which is read fresh on each fill.
    m_reply->setEmotionText(notice.replyBoxText(ownUserId));
    m_content->setFullText(notice.commentContent);
    // A notice without a creation time shows an empty time rather than one left from the cell's
    // previous row.
    m_time->setText(notice.createTime ? RelativeTimeText::text(*notice.createTime) : QString());
}

