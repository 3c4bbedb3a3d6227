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
    m_topicDetailLabel = PeopleViews::label(contentView(), QRect(kDetailLeft, 10, width - 110, 40), 15, Qt::gray);
    m_topicDetailLabel->setAutoFillBackground(true);
    QPalette palette = m_topicDetailLabel->palette();
    palette.setColor(QPalette::Window, QColor(242, 242, 242));
    m_topicDetailLabel->setPalette(palette);
    m_replyInfoLabel = PeopleViews::label(contentView(), QRect(kDetailLeft, 50, width - 100, 40), 15, Qt::black);
    m_replyInfoLabel->setWordWrap(true);
}

void LatestReplyCell::setTopicDetail(const QString &text)
{
    m_topicDetail = text;
    fitTopicDetail();
}

void LatestReplyCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    fitTopicDetail();
}

void LatestReplyCell::fitTopicDetail()
{
    // The base cell lays out its views while it is built, before this label exists.
    if (!m_topicDetailLabel)
        return;
    // The line ends before the disclosure mark, which narrows the content.
    const int width = std::max(0, std::min(Screen::width() - 110, contentView()->width() - kDetailLeft));
    QRect frame = m_topicDetailLabel->geometry();
    frame.setWidth(width);
    m_topicDetailLabel->setGeometry(frame);
    m_topicDetailLabel->setText(TopicCell::linesOf(m_topicDetail, m_topicDetailLabel->font(), width, 1));
}
