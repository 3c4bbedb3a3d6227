/*
 * Builds a bottom action sheet from two rounded Group blocks. The constructor fills m_titles in
 * index order (destructive, others, cancel). buildPanel then puts the title and every non-cancel
 * button into one Group, and the cancel button into a second Group. It stores each button's
 * vertical offset in a "top" property and each hairline's offset in Group::lines. panelFrame reads
 * these values back and sizes both blocks from groupHeight, so buildPanel and groupHeight must
 * count heights the same way.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Label.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace {

const QColor kTint(0, 122, 255);
const QColor kDestructive(255, 59, 48);
const QColor kTitleGrey(143, 142, 148);
const QColor kLine(219, 219, 223);
const QColor kGroupColour(255, 255, 255, 245);
constexpr int kCornerRadius = 13;
constexpr int kTitlePadding = 14;
constexpr int kButtonFontSize = 20;

// A white rounded block holding buttons, with hairlines between them.
class Group : public QWidget
{
public:
    using QWidget::QWidget;
    // Y offsets of hairlines inside the group, each drawn one pixel high across the full width.
    QList<int> lines;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kGroupColour);
        painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        for (int y : lines)
            painter.fillRect(QRect(0, y, width(), 1), kLine);
    }
};

} // namespace

ActionSheet::ActionSheet(const QString &title, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : PopupOverlay(SlideUp)
{
    setObjectName(QStringLiteral("actionSheet"));
    // Example: destructive "Delete", others "A" and "B", cancel "Cancel" give indices 0, 1, 2, 3.
    // The destructive index is then 0 and the cancel index is 3.
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = int(m_titles.size());
        m_titles << destructiveButtonTitle;
    }
    m_titles << otherButtonTitles;
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_titles.size());
        m_titles << cancelButtonTitle;
    }
    buildPanel(title);
}

int ActionSheet::firstOtherButtonIndex() const
{
    // Returns -1 when there are no other buttons. With only destructive and cancel, the titles are
    // 2, first is 1, and 1 equals the cancel index, so the result is -1.
    const int first = m_destructiveIndex >= 0 ? 1 : 0;
    return first < m_titles.size() && first != m_cancelIndex ? first : -1;
}

void ActionSheet::buildPanel(const QString &title)
{
    auto *group = new Group(panel());
    m_group = group;
    int y = 0;
    if (!title.isEmpty()) {
        auto *label = new Label(title, group);
        QFont font;
        font.setPixelSize(13);
        label->setFont(font);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(kTitleGrey.name()));
        label->setObjectName(QStringLiteral("actionSheetTitle"));
        label->setProperty("padding", kTitlePadding);
        // Room for two text lines plus padding, whatever the title's real length. With a font
        // height of 16, that is 16 * 2 + 28 = 60.
        m_titleHeight = QFontMetrics(font).height() * 2 + 2 * kTitlePadding;
        y = m_titleHeight;
        group->lines << y;
    }
    for (int i = 0; i < m_titles.size(); ++i) {
        const bool cancel = i == m_cancelIndex;
        QWidget *parent = group;
        // The cancel button gets its own block, below the main one, and does not advance y.
        if (cancel) {
            m_cancelGroup = new Group(panel());
            parent = m_cancelGroup;
        }
        QAbstractButton *button = makeButton(m_titles.at(i), i == m_destructiveIndex ? kDestructive : kTint, cancel,
                                             kButtonFontSize, parent);
        button->setObjectName(QStringLiteral("actionSheetButton%1").arg(i));
        connect(button, &QAbstractButton::clicked, this, [this, i] { dismissWithClickedButtonIndex(i); });
        m_buttons << button;
        if (!cancel) {
            // Adds a hairline above each non-cancel button except the first one. With a title, the
            // line at m_titleHeight is already there, so it is not added twice.
            if (y > 0 && y != m_titleHeight)
                group->lines << y;
            button->setProperty("top", y);
            y += kButtonHeight;
        }
    }
    // With no title and no non-cancel buttons, the empty white block is hidden and only the cancel
    // block shows.
    if (y == 0)
        group->hide();
}

int ActionSheet::groupHeight() const
{
    // Must match y at the end of buildPanel: the title height plus one kButtonHeight per
    // non-cancel button.
    int h = m_titleHeight;
    for (int i = 0; i < m_titles.size(); ++i) {
        if (i != m_cancelIndex)
            h += kButtonHeight;
    }
    return h;
}

QRect ActionSheet::panelFrame(const QSize &size) const
{
    // Example: a 375x667 size with two other buttons, a cancel button and no title gives width
    // 359. The group is 114, the gap 8 and cancel 57, so the height is 179. The returned rect is
    // (8, 480, 359, 179).
    const int width = size.width() - 2 * kMargin;
    const int group = groupHeight();
    const int cancel = m_cancelIndex >= 0 ? kButtonHeight : 0;
    const int gap = group > 0 && cancel > 0 ? kMargin : 0;
    const int height = group + gap + cancel;
    // Lay the blocks out inside the panel while at it.
    m_group->setGeometry(0, 0, width, group);
    for (QObject *child : m_group->children()) {
        if (auto *label = qobject_cast<QLabel *>(child))
            label->setGeometry(kTitlePadding, 0, width - 2 * kTitlePadding, m_titleHeight);
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i == m_cancelIndex)
            m_buttons.at(i)->setGeometry(0, 0, width, kButtonHeight);
        else
            m_buttons.at(i)->setGeometry(0, m_buttons.at(i)->property("top").toInt(), width, kButtonHeight);
    }
    if (m_cancelGroup)
        m_cancelGroup->setGeometry(0, group + gap, width, cancel);
    return QRect(kMargin, size.height() - kMargin - height, width, height);
}

void ActionSheet::showInView(QWidget *view) { present(view); }

void ActionSheet::tappedOutside()
{
    // Without a cancel button this override reports nothing, so the sheet stays up.
    if (m_cancelIndex >= 0)
        dismissWithClickedButtonIndex(m_cancelIndex);
}
