/*
 * A QTextEdit that takes plain text only, with a placeholder label laid inside its viewport. The
 * label is hidden whenever the text is non-empty, which is checked on every textChanged and after
 * setText. It is laid out again when its text, its font or the view's size changes, so it always
 * wraps to the view's current width.
 */
#include "circle/pages/DSTextView.h"

#include "platform/ui/Label.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

constexpr int kPlaceholderX = 5;
constexpr int kPlaceholderY = 8;
constexpr qreal kDefaultFontSize = 14;

} // namespace

DSTextView::DSTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: black; }"));
    // As a child of the viewport, the label sits over the text area. Because it ignores the mouse,
    // presses go through to the editor.
    m_placeholderLabel = new Label(viewport());
    m_placeholderLabel->setObjectName(QStringLiteral("placeholder"));
    m_placeholderLabel->setTextFormat(Qt::PlainText);
    m_placeholderLabel->setWordWrap(true);
    m_placeholderLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_placeholderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Applies the default grey through the label's style sheet, since the member's initial value
    // alone is never shown.
    setPlaceholderColor(m_placeholderColor);
    QFont font = this->font();
    font.setPointSizeF(kDefaultFontSize);
    // The default 14-point size goes to the editor, its document and the placeholder together, so
    // typed text and placeholder match.
    setTextFont(font);
    connect(this, &QTextEdit::textChanged, this, &DSTextView::updatePlaceholder);
}

void DSTextView::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    m_placeholderLabel->setText(placeholder);
    layoutPlaceholder();
}

void DSTextView::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    m_placeholderLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(color.name()));
}

void DSTextView::setTextFont(const QFont &font)
{
    setFont(font);
    document()->setDefaultFont(font);
    m_placeholderLabel->setFont(font);
    layoutPlaceholder();
}

void DSTextView::setText(const QString &text)
{
    setPlainText(text);
    // The placeholder's visibility is brought in line with the new text straight away.
    updatePlaceholder();
}

void DSTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    layoutPlaceholder();
}

void DSTextView::updatePlaceholder() { m_placeholderLabel->setHidden(!toPlainText().isEmpty()); }

void DSTextView::layoutPlaceholder()
{
    // For example, a 300-wide view gives a 290-wide label starting at x = 5. A view narrower than
    // 10 clamps the width to 0.
    const int width = qMax(0, this->width() - 2 * kPlaceholderX);
    // The 100000-high box leaves the height open, so the result is the full height of the wrapped
    // placeholder.
    const QRect needed = QFontMetrics(m_placeholderLabel->font())
                             .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, m_placeholder);
    m_placeholderLabel->setGeometry(kPlaceholderX, kPlaceholderY, width, needed.height());
}
