#pragma once

#include <QSize>
#include <QString>

#include <optional>

// The phone screen the pages are laid out for, in points. Pages read its
// width and height where a phone app reads the main screen's bounds.
class Screen
{
public:
    static constexpr int kStatusBarHeight = 20;
    static constexpr int kNavigationBarHeight = 44;
    static constexpr int kTopBarsHeight = kStatusBarHeight + kNavigationBarHeight;
    static constexpr int kTabBarHeight = 49;

    static QSize size();
    static int width() { return size().width(); }
    static int height() { return size().height(); }
    // 375 x 667 unless PACELET_SCREEN ("WxH") or a call says otherwise.
    static void setSize(const QSize &size);
    // The size a PACELET_SCREEN setting names ("WxH", three or four digits
    // each); none for any other text.
    static std::optional<QSize> sizeFromSetting(const QString &text);
    // Device pixels per point, as the screen shows them.
    static qreal scale();
    // The longest side of the screen in device pixels.
    static int longestPixelSide();
};
