#include "circle/pages/LatestReplyCell.h"

#include "circle/pages/PeopleViews.h"
#include "circle/pages/TopicCell.h"
#include "platform/ui/Screen.h"

#include <QLabel>

LatestReplyCell::LatestReplyCell(QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    setAccessoryType(AccessoryDisclosureIndicator);
    TopicCell::addTopicLabels(contentView(), QStringLiteral("回复"), m_topic, m_topicNumberLabel);
    const int width = Screen::width();
    m_topicDetailLabel = PeopleViews::label(contentView(), QRect(80, 10, width - 110, 40), 15, Qt::gray);
    m_topicDetailLabel->setAutoFillBackground(true);
    QPalette palette = m_topicDetailLabel->palette();
    palette.setColor(QPalette::Window, QColor(242, 242, 242));
    m_topicDetailLabel->setPalette(palette);
    m_replyInfoLabel = PeopleViews::label(contentView(), QRect(80, 50, width - 100, 40), 15, Qt::black);
    m_replyInfoLabel->setWordWrap(true);
}
