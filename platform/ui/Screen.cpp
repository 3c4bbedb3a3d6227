/*
 * Holds the process-wide screen size in points. It lives in a function-local static, read from
 * PACELET_SCREEN on first use, with 375 x 667 when the setting does not parse. setSize overwrites
 * it. scale and longestPixelSide turn points into device pixels.
 */
#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <cmath>

namespace {

QSize fromEnvironment()
{
    return Screen::sizeFromSetting(qEnvironmentVariable("PACELET_SCREEN")).value_or(QSize(375, 667));
}

QSize &current()
{
    // Read once, so a later change to the environment variable has no effect.
    static QSize size = fromEnvironment();
    return size;
}

} // namespace

std::optional<QSize> Screen::sizeFromSetting(const QString &text)
{
    // The whole text: "$" alone would also match before a final line feed.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("(\\d{3,4})x(\\d{3,4})")));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // "414x896" gives 414 by 896, while "80x600" fails because 80 has only two digits.
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

QSize Screen::size() { return current(); }
void Screen::setSize(const QSize &size) { current() = size; }

// Gives 1.0 when no QGuiApplication exists.
qreal Screen::scale() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

int Screen::longestPixelSide()
{
    // A 375 x 667 screen at scale 2 gives 1334.
    return int(std::lround(std::max(width(), height()) * scale()));
}
