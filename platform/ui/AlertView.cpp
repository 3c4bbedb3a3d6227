#include "platform/ui/AlertView.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>

namespace {

const QColor kTint(0, 122, 255);
const QColor kLine(219, 219, 223);
constexpr int kCornerRadius = 13;
constexpr int kTextPadding = 18;
constexpr int kLineGap = 4;

class Box : public QWidget
{
public:
    using QWidget::QWidget;
    int textBottom = 0;
    int buttons = 0;
    bool sideBySide = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 250, 250, 248));
        painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.fillRect(QRect(0, textBottom, width(), 1), kLine);
        if (sideBySide) {
            painter.fillRect(QRect(width() / 2, textBottom, 1, AlertView::kButtonHeight), kLine);
        } else {
            for (int i = 1; i < buttons; ++i)
                painter.fillRect(QRect(0, textBottom + i * AlertView::kButtonHeight, width(), 1), kLine);
        }
    }
};

constexpr QChar kBreakHere(0x200B);

// A run of letters and digits too wide for a line (a verification code)
// gets break opportunities at even steps, so it breaks into pieces of about
// one width, never into a full line and a lone last digit. The marks that
// cling to it ("<", ">。") are allowed for with two lines' height of room.
QString withEvenBreaks(const QString &text, const QFont &font, int width)
{
    static const QRegularExpression run(QStringLiteral("[A-Za-z0-9]+"));
    const QFontMetricsF metrics(font);
    QString out;
    qsizetype from = 0;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString word = match.captured();
        out += text.mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const qreal wide = metrics.horizontalAdvance(word) + 2 * metrics.height();
        const qsizetype pieces = width > 0 ? qsizetype(std::ceil(wide / width)) : 1;
        if (pieces <= 1) {
            out += word;
            continue;
        }
        const qsizetype step = (word.size() + pieces - 1) / pieces;
        for (qsizetype i = 0; i < word.size(); i += step)
            out += (i > 0 ? QString(kBreakHere) : QString()) + word.mid(i, step);
    }
    return out + text.mid(from);
}

} // namespace

// A text of the alert: centred lines that break at word boundaries and,
// inside a word longer than a line (a verification code, a link), anywhere,
// so no part of it runs past the panel's edges. A label, so that what it
// says can be read back as any label's text.
class AlertView::Text : public Label
{
public:
    Text(const QString &text, int size, bool bold, QWidget *parent)
        : Label(text, parent)
    {
        QFont face;
        face.setPixelSize(size);
        face.setBold(bold);
        setFont(face);
    }

    // The text as it is broken into lines at a width.
    QStringList lines(int width) const
    {
        QTextLayout layout;
        laidOut(layout, width);
        QStringList out;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            out << layout.text().mid(line.textStart(), line.textLength()).remove(kBreakHere);
        }
        return out;
    }

    int heightForWidth(int width) const override
    {
        QTextLayout layout;
        return laidOut(layout, width);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(Qt::black);
        QTextLayout layout;
        laidOut(layout, width());
        layout.draw(&painter, QPointF(0, 0));
    }

private:
    // Lays the text out at a width; returns its height.
    int laidOut(QTextLayout &layout, int width) const
    {
        QString text = withEvenBreaks(this->text(), font(), width);
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        layout.setText(text);
        layout.setFont(font());
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        qreal y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return int(std::ceil(y));
    }
};

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
                     const QStringList &otherButtonTitles)
    : PopupOverlay(FadeIn)
    , m_title(title)
    , m_message(message)
{
    setObjectName(QStringLiteral("alertView"));
    if (!cancelButtonTitle.isEmpty()) {
        m_hasCancel = true;
        m_titles << cancelButtonTitle;
    }
    m_titles << otherButtonTitles;
    auto *box = new Box(panel());
    m_box = box;
    m_titleLabel = new Text(title, 17, true, box);
    m_messageLabel = new Text(message, 13, false, box);
    for (int i = 0; i < m_titles.size(); ++i) {
        const bool cancel = m_hasCancel && i == 0;
        // The cancel title is the bold one when it stands beside another button.
        QAbstractButton *button = makeButton(m_titles.at(i), kTint, cancel && sideBySide(), 17, box);
        button->setObjectName(QStringLiteral("alertButton%1").arg(i));
        connect(button, &QAbstractButton::clicked, this, [this, i] { dismissWithClickedButtonIndex(i); });
        m_buttons << button;
    }
}

int AlertView::textHeight() const
{
    const int title = m_title.isEmpty() ? 0 : m_titleLabel->heightForWidth(kTextWidth);
    const int message = m_message.isEmpty() ? 0 : m_messageLabel->heightForWidth(kTextWidth);
    return kTextPadding + title + (title && message ? kLineGap : 0) + message + kTextPadding;
}

QRect AlertView::panelFrame(const QSize &size) const
{
    const int text = textHeight();
    const int rows = sideBySide() ? 1 : int(m_buttons.size());
    const int height = text + rows * kButtonHeight;
    auto *box = static_cast<Box *>(m_box);
    box->setGeometry(0, 0, kWidth, height);
    box->textBottom = text;
    box->buttons = int(m_buttons.size());
    box->sideBySide = sideBySide();
    const int left = (kWidth - kTextWidth) / 2;
    const int titleHeight = m_title.isEmpty() ? 0 : m_titleLabel->heightForWidth(kTextWidth);
    m_titleLabel->setGeometry(left, kTextPadding, kTextWidth, titleHeight);
    m_messageLabel->setGeometry(left, kTextPadding + titleHeight + (titleHeight ? kLineGap : 0), kTextWidth,
                                m_message.isEmpty() ? 0 : m_messageLabel->heightForWidth(kTextWidth));
    const int count = int(m_buttons.size());
    for (int i = 0; i < count; ++i) {
        if (sideBySide()) {
            m_buttons.at(i)->setGeometry(i * kWidth / 2, text, kWidth / 2, kButtonHeight);
            continue;
        }
        // Stacked, the cancel button comes last.
        const int row = m_hasCancel ? (i == 0 ? count - 1 : i - 1) : i;
        m_buttons.at(i)->setGeometry(0, text + row * kButtonHeight, kWidth, kButtonHeight);
    }
    return QRect((size.width() - kWidth) / 2, (size.height() - height) / 2, kWidth, height);
}

QStringList AlertView::messageLines() const
{
    return m_messageLabel->lines(kTextWidth);
}

void AlertView::show() { present(AppWindow::keyWindow()); }

void AlertView::showInView(QWidget *view) { present(view); }
