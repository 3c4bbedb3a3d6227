#include "platform/ui/FittedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStringList>
#include <QTextLayout>

namespace {

// `text` broken into at most `lines` lines of `width` pixels in `font`, the
// last one cut with an ellipsis when the text does not fit.
QString linesOf(const QString &text, const QFont &font, int width, int lines)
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

} // namespace

FittedLabel::FittedLabel(QWidget *parent, int maximumLines)
    : Label(parent)
    , m_maximumLines(maximumLines)
{
    // The lines are broken here; the label must not break them again.
    setWordWrap(false);
}

void FittedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    fit();
}

void FittedLabel::setMaximumLines(int lines)
{
    m_maximumLines = lines;
    fit();
}

void FittedLabel::resizeEvent(QResizeEvent *event)
{
    Label::resizeEvent(event);
    fit();
}

void FittedLabel::changeEvent(QEvent *event)
{
    Label::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void FittedLabel::fit()
{
    const QString shown = linesOf(m_fullText, font(), contentsRect().width(), m_maximumLines);
    if (shown != text())
        setText(shown);
}
