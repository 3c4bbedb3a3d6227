#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QLabel;
class QWidget;
class URLImageView;

// The small views the social cells build the same way: plain-text labels in
// the system font, round avatars with the "avatarD" placeholder.
class CircleCellViews
{
public:
    static QFont systemFont(int points);
    // One line of `font`, rounded up to whole points.
    static int lineHeight(const QFont &font);
    static QColor greyText() { return QColor(127, 127, 127); }
    // A label that shows its text as plain text, never as rich text.
    static QLabel *label(QWidget *parent, const QRect &frame, const QColor &color, const QFont &font = QFont());
    // A round avatar showing "avatarD" until its picture loads.
    static URLImageView *avatar(QWidget *parent, const QRect &frame);
};
