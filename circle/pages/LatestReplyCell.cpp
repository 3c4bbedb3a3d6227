/*
 * Lays out the latest-reply row: TopicCell's caption and count labels, a grey one-line fitted
 * label for the answered text at x 80, and a wrapping reply label beneath it. The detail label's
 * width is set again in layoutSubviews once the disclosure mark has narrowed the content view.
 */
#include "circle/pages/LatestReplyCell.h"

#include "circle/pages/PeopleViews.h"
#include "circle/pages/TopicCell.h"
#include "platform/ui/Screen.h"

#include <QLabel>

namespace {

constexpr int kDetailLeft = 80;

} // namespace

LatestReplyCell::LatestReplyCell(QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    setAccessoryType(AccessoryDisclosureIndicator);
    TopicCell::addTopicLabels(contentView(), QStringLiteral("回复"), m_topic, m_topicNumberLabel);
    const int width = Screen::width();
    m_topicDetailLabel = PeopleViews::fittedLabel(contentView(), QRect(kDetailLeft, 10, width - 110, 40), 15, Qt::gray);
    m_topicDetailLabel->setAutoFillBackground(true);
    QPalette palette = m_topicDetailLabel->palette();
    palette.setColor(QPalette::Window, QColor(242, 242, 242));
    m_topicDetailLabel->setPalette(palette);
    m_replyInfoLabel = PeopleViews::label(contentView(), QRect(kDetailLeft, 50, width - 100, 40), 15, Qt::black);
    m_replyInfoLabel->setWordWrap(true);
}

void LatestReplyCell::setTopicDetail(const QString &text)
{
    m_topicDetailLabel->setFullText(text);
}

void LatestReplyCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The base cell lays out its views while it is built, before this label exists.
    if (!m_topicDetailLabel)
        return;
    // The line ends before the disclosure mark, which narrows the content.
    QRect frame = m_topicDetailLabel->geometry();
    // For a 375 screen with a 340-wide content view this gives min(265, 260) = 260; the max keeps
    // the width at zero when the content is under 80 wide.
    frame.setWidth(std::max(0, std::min(Screen::width() - 110, contentView()->width() - kDetailLeft)));
    m_topicDetailLabel->setGeometry(frame);
}
