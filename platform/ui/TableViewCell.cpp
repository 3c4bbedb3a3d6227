/*
 * Builds and draws one table row. The constructor makes a content view holding an image view and
 * the labels its style needs. layoutSubviews first puts the accessory at the right end, then the
 * image and the labels in the space that is left. paintEvent fills the background, grey when lit,
 * and draws the separator lines the table set. Layout runs again on every resize, on each
 * accessory change and when the image view reports a loaded image, so the geometry follows both
 * the cell's size and its contents.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kHighlight(217, 217, 217);
const QColor kDetailGrey(142, 142, 147);
const QColor kIndicatorGrey(199, 199, 204);
const QColor kTint(0, 122, 255);
constexpr int kTextSize = 17;
constexpr int kSubtitleDetailSize = 12;
constexpr int kValue2LabelWidth = 91;
constexpr int kAccessoryGap = 10;

QFont fontOf(int size, bool bold = false)
{
    QFont font;
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

// Labels let the mouse pass through so presses reach the cell; the text colour goes in the
// palette's WindowText role.
QLabel *makeLabel(QWidget *parent, int size, const QColor &color, bool bold = false)
{
    auto *label = new Label(parent);
    label->setFont(fontOf(size, bold));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The standard accessories, drawn: a grey chevron or a tinted check mark.
class AccessoryMark : public QWidget
{
public:
    AccessoryMark(TableViewCell::AccessoryType type, QWidget *parent)
        : QWidget(parent)
        , m_type(type)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The box fits the path drawn below: the check mark reaches x 13 and y 10 inside 14×11,
        // and the chevron reaches x 6.5 and y 12 inside 8×13.
        resize(type == TableViewCell::AccessoryCheckmark ? QSize(14, 11) : QSize(8, 13));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        if (m_type == TableViewCell::AccessoryCheckmark) {
            path.moveTo(1, 6);
            path.lineTo(5, 10);
            path.lineTo(13, 1);
            painter.setPen(QPen(kTint, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            path.moveTo(1.5, 1);
            path.lineTo(6.5, 6.5);
            path.lineTo(1.5, 12);
            painter.setPen(QPen(kIndicatorGrey, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        }
        painter.drawPath(path);
    }

private:
    TableViewCell::AccessoryType m_type;
};

} // namespace

TableViewCell::TableViewCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
    , m_contentView(new QWidget(this))
    , m_imageView(new URLImageView(m_contentView))
{
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_textLabel = makeLabel(m_contentView, kTextSize, Qt::black);
    switch (style) {
    case StyleDefault:
        break;
    case StyleValue1:
        m_detailTextLabel = makeLabel(m_contentView, kTextSize, kDetailGrey);
        break;
    case StyleValue2:
        m_textLabel->setFont(fontOf(12, true));
        // The text label made above is recoloured in place: a copy of its palette gets the tint
        // and is set back.
        m_textLabel->setPalette([&] {
            QPalette p = m_textLabel->palette();
            p.setColor(QPalette::WindowText, kTint);
            return p;
        }());
        m_textLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_detailTextLabel = makeLabel(m_contentView, 15, Qt::black);
        break;
    case StyleSubtitle:
        m_detailTextLabel = makeLabel(m_contentView, kSubtitleDetailSize, Qt::black);
        break;
    }
    // An image that arrives late moves where the labels start, so the layout runs again.
    connect(m_imageView, &URLImageView::imageLoaded, this, [this] { layoutSubviews(); });
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessoryType = type;
    // The old drawn mark is freed on every call, even for the same type, and a new one is made
    // unless the type is none.
    delete m_accessory;
    m_accessory = type == AccessoryNone ? nullptr : new AccessoryMark(type, this);
    if (m_accessory)
        m_accessory->show();
    layoutSubviews();
}

void TableViewCell::setAccessoryView(QWidget *view)
{
    // Setting the same view again keeps it, while a different view or null frees the previous one.
    // A custom view takes precedence over the drawn mark in layoutSubviews.
    if (m_accessoryView && m_accessoryView != view)
        delete m_accessoryView;
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutSubviews();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated)
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    Q_UNUSED(animated)
    m_highlighted = highlighted;
    update();
}

void TableViewCell::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TableViewCell::prepareForReuse()
{
    // Only the selection and the highlight are cleared; the texts, image and accessory stay as
    // they were.
    m_selected = false;
    m_highlighted = false;
    update();
}

void TableViewCell::setSeparators(int bottomInset, bool topLine, const QColor &color)
{
    m_separatorInset = bottomInset;
    m_topLine = topLine;
    m_separatorColor = color;
    update();
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void TableViewCell::layoutSubviews()
{
    const int w = width();
    const int h = height();
    // The accessory takes the right end; the content view the rest.
    QWidget *accessory = m_accessoryView ? m_accessoryView.data() : m_accessory;
    int contentWidth = w;
    if (accessory) {
        const QSize size = accessory->size();
        // For example, a 320×44 cell with an 8×13 chevron puts the chevron at x 320 − 15 − 8 =
        // 297, y 15, and the content view gets 297 − 10 = 287 points.
        accessory->move(w - kMargin - size.width(), (h - size.height()) / 2);
        contentWidth = accessory->x() - kAccessoryGap;
    }
    m_contentView->setGeometry(0, 0, contentWidth, h);

    int x = kMargin;
    const QPixmap image = m_imageView->image();
    if (!image.isNull()) {
        // Each side is capped at the row height on its own, so a 60×30 image in a 44-point row
        // gets 44×30, and the labels then start at x 15 + 44 + 15 = 74.
        QSize size = image.deviceIndependentSize().toSize().boundedTo(QSize(h, h));
        m_imageView->setGeometry(kMargin, (h - size.height()) / 2, size.width(), size.height());
        m_imageView->show();
        x = m_imageView->geometry().right() + 1 + kMargin;
    } else {
        m_imageView->hide();
    }
    // With an accessory the content view already ends at the gap, so no right margin is taken off.
    const int right = contentWidth - (accessory ? 0 : kMargin);
    switch (m_style) {
    case StyleDefault:
        m_textLabel->setGeometry(x, 0, std::max(0, right - x), h);
        break;
    case StyleValue1: {
        // The detail keeps its natural width, capped to the space left, against the right edge.
        // For example, with right 305, x 15 and a detail of 80, the detail spans 225 to 305 and
        // the text gets at most 305 − 80 − 15 − 6 = 204.
        const int detailWidth = std::min(m_detailTextLabel->sizeHint().width(), std::max(0, right - x));
        m_detailTextLabel->setGeometry(right - detailWidth, 0, detailWidth, h);
        // Measured only where its width is used: measuring a cell's unused
        // text label would open its font's face for nothing.
        const int textWidth = m_textLabel->sizeHint().width();
        m_textLabel->setGeometry(x, 0, std::max(0, std::min(textWidth, right - detailWidth - x - 6)), h);
        break;
    }
    case StyleValue2:
        // The text label always ends at kMargin + 91 = 106, whatever x is, and the detail starts 6
        // points later at 112.
        m_textLabel->setGeometry(x, 0, kValue2LabelWidth - x + kMargin, h);
        m_detailTextLabel->setGeometry(kMargin + kValue2LabelWidth + 6, 0,
                                       std::max(0, right - kMargin - kValue2LabelWidth - 6), h);
        break;
    case StyleSubtitle: {
        const int textHeight = m_textLabel->sizeHint().height();
        // An empty detail takes no height and drops the 1-point gap, so the text is centred alone.
        // For example, with h 44, a text of 20 and a detail of 15, top is (44 − 20 − 15 − 1) / 2 =
        // 4 and the detail starts at y 25.
        const int detailHeight = m_detailTextLabel->text().isEmpty() ? 0 : m_detailTextLabel->sizeHint().height();
        const int top = (h - textHeight - detailHeight - (detailHeight ? 1 : 0)) / 2;
        m_textLabel->setGeometry(x, top, std::max(0, right - x), textHeight);
        m_detailTextLabel->setGeometry(x, top + textHeight + 1, std::max(0, right - x), detailHeight);
        break;
    }
    }
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With SelectionStyleNone a selected or highlighted cell keeps its own background.
    const bool lit = (m_highlighted || m_selected) && m_selectionStyle != SelectionStyleNone;
    painter.fillRect(rect(), lit ? kHighlight : m_background);
    // The default inset of −1 draws no bottom line; otherwise the line runs along the last pixel
    // row from the inset to the right edge.
    if (m_separatorInset >= 0)
        painter.fillRect(QRect(m_separatorInset, height() - 1, width() - m_separatorInset, 1), m_separatorColor);
    if (m_topLine)
        painter.fillRect(QRect(0, 0, width(), 1), m_separatorColor);
}
