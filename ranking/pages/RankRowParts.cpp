/*
 * Factory helpers for ranked rows. They make 14-pixel labels, fixed aspect-fit pictures and round
 * aspect-fill avatars that show their placeholder until loadAvatar replaces it. They also choose
 * between a medal and a place number, keyed by a 0-based index: indexes 0 to 2 have medals in
 * `kMedals`, and every other index shows a number.
 */
#include "ranking/pages/RankRowParts.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>

#include <iterator>

namespace {

constexpr int kFontSize = 14;
const QString kMedals[] = {QStringLiteral("icon_1st_90x100.png"), QStringLiteral("icon_2nd_90x100.png"),
                           QStringLiteral("icon_3rnd_90x100.png")};

} // namespace

QLabel *RankRowParts::label(QWidget *parent, const QRect &frame, Qt::Alignment alignment)
{
    // The label starts without text; callers fill it later.
    auto *label = new Label(parent);
    label->setGeometry(frame);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(kFontSize);
    label->setFont(font);
    return label;
}

URLImageView *RankRowParts::picture(QWidget *parent, const QRect &frame, const QString &name)
{
    auto *view = new URLImageView(parent);
    view->setGeometry(frame);
    view->setContentMode(URLImageView::ScaleAspectFit);
    // The image is loaded once, at the frame's size.
    view->setImage(Images::imageNamed(name, frame.size()));
    return view;
}

URLImageView *RankRowParts::avatar(QWidget *parent, const QRect &frame, const QString &placeholder)
{
    auto *view = new URLImageView(parent);
    view->setGeometry(frame);
    view->setContentMode(URLImageView::ScaleAspectFill);
    view->setPlaceholderImage(Images::imageNamed(placeholder, frame.size()));
    view->setImage(view->placeholderImage());
    // A square frame gives a circle, for example a 50-wide frame gets radius 25. A frame that is
    // not square gets rounded ends.
    view->setCornerRadius(frame.width() / 2.0);
    return view;
}

void RankRowParts::loadAvatar(URLImageView *avatar, const QString &url)
{
    // The current placeholder is passed as the fallback image for the load.
    avatar->setImageWithURL(QUrl(url), avatar->placeholderImage());
}

QString RankRowParts::medalFor(int index)
{
    // A negative index or one of 3 or more gives an empty string. Example: 1 gives the second
    // medal, 3 gives "".
    return index >= 0 && index < int(std::size(kMedals)) ? kMedals[index] : QString();
}

void RankRowParts::setPlace(URLImageView *order, QLabel *textOrder, QString &shownMedal, int index)
{
    const QString medal = medalFor(index);
    // Exactly one of the medal and the number is visible after this call.
    order->setVisible(!medal.isEmpty());
    textOrder->setVisible(medal.isEmpty());
    if (medal.isEmpty()) {
        // The number counts from 1. Example: index 5 shows "6".
        textOrder->setText(QString::number(index + 1));
        return;
    }
    // If the medal name matches what is already shown, the image is not loaded again. Example: two
    // first places in a row load the picture only once.
    if (medal != shownMedal) {
        shownMedal = medal;
        order->setImage(Images::imageNamed(medal, order->size()));
    }
}
