#include "circle/pages/TopicCell.h"

#include "circle/pages/PeopleViews.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int kDetailLeft = 160;
constexpr int kDetailHeight = 100;

} // namespace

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
    m_topicDetailLabel = PeopleViews::label(contentView(), QRect(kDetailLeft, 0, Screen::width() - 180, kDetailHeight),
                                            15, Qt::black);
}

void TopicCell::setTopicDetail(const QString &text)
{
    m_topicDetail = text;
    fitTopicDetail();
}

void TopicCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    fitTopicDetail();
}

void TopicCell::fitTopicDetail()
{
    // The base cell lays out its views while it is built, before this label exists.
    if (!m_topicDetailLabel)
        return;
    // The text ends before the disclosure mark, which narrows the content.
    const int width = std::max(0, std::min(Screen::width() - 180, contentView()->width() - kDetailLeft));
    m_topicDetailLabel->setGeometry(kDetailLeft, 0, width, kDetailHeight);
    m_topicDetailLabel->setText(linesOf(m_topicDetail, m_topicDetailLabel->font(), width, kDetailLines));
}

QString TopicCell::linesOf(const QString &text, const QFont &font, int width, int lines)
{
    if (text.isEmpty() || width <= 0 || lines <= 0)
        return text;
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (shown.size() == lines - 1) {
            // The last line takes the rest of the text, cut to fit.
            const QString rest = laid.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            shown << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        shown << laid.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}
