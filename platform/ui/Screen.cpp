#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <cmath>

namespace {

QSize fromEnvironment()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{3,4})x(\\d{3,4})$"));
    const auto match = pattern.match(qEnvironmentVariable("PACELET_SCREEN"));
    if (match.hasMatch())
        return QSize(match.captured(1).toInt(), match.captured(2).toInt());
    return QSize(375, 667);
}

QSize &current()
{
    static QSize size = fromEnvironment();
    return size;
}

} // namespace

QSize Screen::size() { return current(); }
void Screen::setSize(const QSize &size) { current() = size; }

qreal Screen::scale() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

int Screen::longestPixelSide()
{
    return int(std::lround(std::max(width(), height()) * scale()));
}
