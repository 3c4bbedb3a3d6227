#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;
class URLImageView;

// The pieces the ranking and competition rows are made of, each 78 points
// high: labels in the rows' 14-pt font, fixed pictures, and the round avatar
// that loads from an address over its placeholder.
namespace RankRowParts {

inline constexpr int kRowHeight = 78;
inline const QString kAvatarPlaceholder = QStringLiteral("defaultheader_80x80.png");
inline const QString kOwnMark = QStringLiteral("icon_me_56x56.png");

QLabel *label(QWidget *parent, const QRect &frame, Qt::Alignment alignment = Qt::AlignCenter);
URLImageView *picture(QWidget *parent, const QRect &frame, const QString &name);
// A round avatar (corner radius half its side) showing `placeholder`.
URLImageView *avatar(QWidget *parent, const QRect &frame, const QString &placeholder = kAvatarPlaceholder);
// Loads an avatar from `url`; an empty or bad address keeps the placeholder.
void loadAvatar(URLImageView *avatar, const QString &url);

// The medal of a place from 0, empty from the fourth place on.
QString medalFor(int index);
// Shows a place from 0: the medal of the first three with the number
// hidden, else the number (index + 1) with the medal hidden. `shownMedal`
// names what `order` shows, so the picture is drawn only when it changes.
void setPlace(URLImageView *order, QLabel *textOrder, QString &shownMedal, int index);

} // namespace RankRowParts
