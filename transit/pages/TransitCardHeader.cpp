/*
 * Paints the header background itself and lays the card picture and white labels over it. The
 * balance label holds rich text from one of three static builders (placeholder, reading or amount)
 * for the owner to set. The layout is fixed in pixels, derived from the screen width.
 */
#include "transit/pages/TransitCardHeader.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "transit/TransitCardTools.h"
#include "ui/Frame.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int kCityLabelWidth = 150;

// A white label in the system font, one line of it high once placed.
Label *whiteLabel(const QString &text, int pixels, bool bold, QWidget *parent)
{
    auto *label = new Label(text, parent);
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

void place(QLabel *label, int x, int y, int width)
{
    // The height comes from the font's metrics, so a label's font must be set before it is placed,
    // as whiteLabel does.
    label->setGeometry(x, y, width, label->fontMetrics().height());
}

// A picture of the header, drawn from its image.
class ImageView : public QWidget
{
public:
    ImageView(const QString &imageName, QWidget *parent)
        : QWidget(parent)
        , m_imageName(imageName)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The image is fetched at the widget's current size on every paint, so it follows any
        // resize.
        painter.drawPixmap(rect(), Images::imageNamed(m_imageName, size()));
    }

private:
    QString m_imageName;
};

} // namespace

TransitCardHeader::TransitCardHeader(int top, QWidget *parent)
    : QWidget(parent)
{
    const int w = Screen::width();
    // The height keeps the 353:208 ratio using integer division: a screen 375 wide gives 220, and
    // the picture, inset 10 on every side, is 355 by 200.
    const int headerHeight = w * 208 / 353;
    setGeometry(0, top, w, headerHeight);
    auto *picture = new ImageView(QStringLiteral("traffic_card_header_image"), this);
    picture->setGeometry(10, 10, w - 20, headerHeight - 20);
    const int pictureWidth = w - 20;

    // These are children of the picture, so their coordinates are inside the picture, not the
    // header.
    auto *icon = new ImageView(QStringLiteral("traffic_location_icon"), picture);
    icon->setGeometry(5, 10, 20, 20);
    auto *city = whiteLabel(QStringLiteral("上海市"), 14, false, picture);
    place(city, int(Frame::right(icon)) + 5, 10, kCityLabelWidth);
    m_cardIDLabel = whiteLabel(QStringLiteral("卡面号 ------"), 14, false, picture);
    m_cardIDLabel->setObjectName(QStringLiteral("cardIDLabel"));
    // The card number takes the right half of the picture.
    place(m_cardIDLabel, pictureWidth / 2, 10, pictureWidth / 2);
    auto *balanceTitle = whiteLabel(QStringLiteral("账户余额"), 14, false, picture);
    place(balanceTitle, 20, int(Frame::buttom(city)) + 30, 80);
    Label *balance = whiteLabel(QString(), 40, true, picture);
    balance->setObjectName(QStringLiteral("balance"));
    // The balance is markup the header writes itself: the figure and its unit in two sizes.
    balance->setOwnRichText(placeholderHtml());
    m_balance = balance;
    place(m_balance, 20, int(Frame::buttom(balanceTitle)) + 10, 200);
}

QString TransitCardHeader::balanceHtml(float yuan)
{
    const QString text = TransitCardTools::balanceText(yuan);
    return QStringLiteral("<span style=\"font-family: Helvetica; font-weight: bold; font-size: 40px;\">%1</span>"
                          "<span style=\"font-family: Arial; font-weight: bold; font-style: italic; font-size: 18px;\">元</span>")
        .arg(text.chopped(1));
}

QString TransitCardHeader::placeholderHtml()
{
    return QStringLiteral("<span style=\"font-size: 40px; font-weight: bold;\">-----</span>"
                          "<span style=\"font-size: 18px; font-weight: bold; font-style: italic;\">元</span>");
}

QString TransitCardHeader::readingHtml()
{
    return QStringLiteral("<span style=\"font-size: 18px; font-weight: bold;\">%1</span>").arg(kReadingText);
}

void TransitCardHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Painted under the child picture, which is inset 10 pixels, so the background shows as a
    // border around it.
    painter.drawPixmap(rect(), Images::imageNamed(QStringLiteral("traffic_card_header_bg"), size()));
}
