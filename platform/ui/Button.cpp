/*
 * Paints a phone-style button from per-state settings. Each setter stores its value in a hash
 * keyed by State and calls update(), so the next paint uses it. On each paint, currentState()
 * picks the state, and the background image and title colour are looked up for that state, falling
 * back to the Normal entry. The title is then drawn over the background, dimmed or underlined when
 * the button asks for it.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Images.h"

#include <QPainter>

namespace {

// A system button's title while held down without an image of its own.
constexpr qreal kHeldTitleOpacity = 0.35;

} // namespace

Button::Button(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void Button::setTitleColor(const QColor &color, State state)
{
    m_titleColors.insert(state, color);
    update();
}

QColor Button::titleColor(State state) const
{
    // Fallback chain: a Selected button with no Selected colour takes the Normal colour, and with
    // no Normal colour either it takes (0, 122, 255).
    return m_titleColors.value(state, m_titleColors.value(Normal, QColor(0, 122, 255)));
}

void Button::setBackgroundImage(const QString &imageName, State state)
{
    m_backgrounds.insert(state, imageName);
    update();
}

void Button::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void Button::setUnderlined(bool underlined)
{
    m_underlined = underlined;
    update();
}

Button::State Button::currentState() const
{
    // Disabled is chosen only when something was set for it; otherwise a disabled button falls
    // through to the enabled choice below.
    if (!isEnabled() && (m_backgrounds.contains(Disabled) || m_titleColors.contains(Disabled)))
        return Disabled;
    // Highlighted wins over Selected, so a selected button held down shows Highlighted.
    return isDown() ? Highlighted : m_selected ? Selected : Normal;
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const State state = currentState();
    // Empty when neither this state nor Normal has an image, and then nothing is drawn under the
    // title.
    const QString background = m_backgrounds.value(state, m_backgrounds.value(Normal));
    if (!background.isEmpty())
        painter.drawPixmap(rect(), Images::imageNamed(background, size()));

    // Dims only when held down with nothing set for Highlighted. The opacity stays set on the
    // painter, so the underline below is dimmed too.
    const bool dims = state == Highlighted && !m_backgrounds.contains(Highlighted) && !m_titleColors.contains(Highlighted);
    if (dims)
        painter.setOpacity(kHeldTitleOpacity);
    painter.setFont(font());
    painter.setPen(titleColor(state));
    QRect drawn;
    // The right inset narrows the text rectangle; `drawn` receives the text's bounding box, which
    // the underline follows.
    painter.drawText(rect().adjusted(0, 0, -m_titleRightInset, 0), m_titleAlignment | Qt::TextSingleLine, text(), &drawn);
    if (m_underlined && !text().isEmpty()) {
        // Drawn by hand under the whole line of text: fallback fonts (Chinese)
        // reach below the underline of the title's own font.
        const int y = std::min(drawn.bottom(), height() - 1);
        // The line is drawn without antialiasing so it stays one crisp pixel row; y is kept at or
        // above the last row so it stays inside the button.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawLine(drawn.left(), y, drawn.right(), y);
    }
}
