#include "circle/pages/TopicCell.h"

#include "circle/pages/PeopleViews.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>

void TopicCell::addTopicLabels(QWidget *content, const QString &title, QLabel *&topic, QLabel *&number)
{
    const int line = PeopleViews::lineHeight(15);
    topic = PeopleViews::label(content, QRect(40, 20, 40, line), 15, Qt::gray, title);
    number = PeopleViews::label(content, QRect(40, 20 + line + 5, 40, line), 15, Qt::gray, QStringLiteral("0"));
}

TopicCell::TopicCell(QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
{
    setAccessoryType(AccessoryDisclosureIndicator);
    addTopicLabels(contentView(), QStringLiteral("话题"), m_topic, m_topicNumberLabel);
    m_topicImageView = new URLImageView(contentView());
    m_topicImageView->setGeometry(80, 10, 80, 80);
    m_topicImageView->setContentMode(URLImageView::ScaleAspectFill);
    m_topicDetailLabel = PeopleViews::label(contentView(), QRect(160, 0, Screen::width() - 180, 100), 15, Qt::black);
    m_topicDetailLabel->setWordWrap(true);
}
