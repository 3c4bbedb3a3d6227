#include "ranking/pages/RankItemCell.h"

#include "platform/ui/Images.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>

namespace {

const QString kPlaceholder = QStringLiteral("defaultheader_80x80.png");
const QString kMedals[] = {QStringLiteral("icon_1st_90x100.png"), QStringLiteral("icon_2nd_90x100.png"),
                           QStringLiteral("icon_3rnd_90x100.png")};
constexpr int kFontSize = 14;

QLabel *centredLabel(QWidget *parent, const QRect &frame)
{
    auto *label = new QLabel(parent);
    label->setGeometry(frame);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(kFontSize);
    label->setFont(font);
    return label;
}

URLImageView *imageAt(QWidget *parent, const QRect &frame, const QString &name)
{
    auto *view = new URLImageView(parent);
    view->setGeometry(frame);
    view->setContentMode(URLImageView::ScaleAspectFit);
    view->setImage(Images::imageNamed(name, frame.size()));
    return view;
}

} // namespace

RankItemCell::RankItemCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    initSubView();
}

QString RankItemCell::medalFor(int index)
{
    return index >= 0 && index < int(std::size(kMedals)) ? kMedals[index] : QString();
}

void RankItemCell::initSubView()
{
    QWidget *content = contentView();
    m_order = imageAt(content, QRect(5, 14, 30, 30), kMedals[0]);
    m_orderImage = kMedals[0];
    m_textOrder = centredLabel(content, QRect(5, 0, 40, kRowHeight));
    m_avatar = new URLImageView(content);
    m_avatar->setGeometry(41, 14, 50, 50);
    m_avatar->setContentMode(URLImageView::ScaleAspectFill);
    m_avatar->setPlaceholderImage(Images::imageNamed(kPlaceholder, QSize(50, 50)));
    m_avatar->setImage(m_avatar->placeholderImage());
    m_avatar->setCornerRadius(25);
    m_nickname = centredLabel(content, QRect(97, 0, 120, kRowHeight));
    m_me = imageAt(content, QRect(223, 0, 30, 30), QStringLiteral("icon_me_56x56.png"));
    m_steps = centredLabel(content, QRect(223, 0, 90, kRowHeight));
    m_me->raise();
}

void RankItemCell::setQZUser(const QZUser &user, int index, bool isMe)
{
    m_avatar->setImageWithURL(QUrl(user.headImgUrl), m_avatar->placeholderImage());
    m_nickname->setText(user.nickname);
    m_steps->setText(QStringLiteral("%1步").arg(user.todaySteps));
    setPlace(index);
    m_me->setVisible(isMe);
}

void RankItemCell::setPlace(int index)
{
    const QString medal = medalFor(index);
    m_order->setVisible(!medal.isEmpty());
    m_textOrder->setVisible(medal.isEmpty());
    if (medal.isEmpty()) {
        m_textOrder->setText(QString::number(index + 1));
        return;
    }
    if (medal != m_orderImage) {
        m_orderImage = medal;
        m_order->setImage(Images::imageNamed(medal, m_order->size()));
    }
}
