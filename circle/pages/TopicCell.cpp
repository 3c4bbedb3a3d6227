/*
 * Builds the latest-moment row: two stacked grey labels at the left, an 80-point square photo
 * beside them, and a detail label from x 160 whose width follows the content view on each layout.
 * setTopicDetail only hands the text to that label, which does the fitting.
 */
#include "circle/pages/TopicCell.h"

#include "circle/pages/PeopleViews.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int kDetailLeft = 160;
constexpr int kDetailHeight = 100;

} // namespace

void TopicCell::addTopicLabels(QWidget *content, const QString &title, QLabel *&topic, QLabel *&number)
{
    // The count sits five points under the title line, both 40 wide.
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
    m_topicDetailLabel = PeopleViews::fittedLabel(
        contentView(), QRect(kDetailLeft, 0, Screen::width() - 180, kDetailHeight), 15, Qt::black, kDetailLines);
}

void TopicCell::setTopicDetail(const QString &text)
{
    m_topicDetailLabel->setFullText(text);
}

void TopicCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The base cell lays out its views while it is built, before this label exists.
    if (!m_topicDetailLabel)
        return;
    // The text ends before the disclosure mark, which narrows the content.
    const int width = std::max(0, std::min(Screen::width() - 180, contentView()->width() - kDetailLeft));
    m_topicDetailLabel->setGeometry(kDetailLeft, 0, width, kDetailHeight);
}
