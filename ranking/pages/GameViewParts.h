#pragma once

#include <QRect>
#include <QString>

class Button;
class QLabel;
class QWidget;
class URLImageView;

// What the competition card and the award view share: the competition
// picture, the heart with its like count, and plain labels in the system
// font at a given size.
namespace GameViewParts {

inline const QString kPicturePlaceholder = QStringLiteral("pacelet_bg.png");
inline const QString kHeartImage = QStringLiteral("newGrayHeat_icon");
inline const QString kLikedHeartImage = QStringLiteral("newRedHeat_icon");
inline constexpr int kLikeFontSize = 13;

QLabel *label(QWidget *parent, const QRect &frame, const QString &text, int pixelSize,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The picture at (10, 5), `side` square, always showing the placeholder.
URLImageView *picture(QWidget *parent, int side);
// The heart 5 below the picture, grey, red once disabled (liked).
Button *heart(QWidget *parent, const URLImageView *picture);
// The like count right of the heart, with its placeholder.
QLabel *likeLabel(QWidget *parent, const Button *heart);

} // namespace GameViewParts
