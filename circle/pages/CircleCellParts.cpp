/*
 * Builds the circle rows' labels and round avatars. Labels never read their text as markup and get
 * their colour through a style sheet. Avatars show the "avatarD" picture until a loaded one
 * replaces it. Fonts and line heights come from the application font at a given pixel size.
 */
#include "circle/pages/CircleCellParts.h"

#include "platform/ui/Images.h"
#include "platform/ui/URLImageView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

namespace CircleCellParts {

QFont systemFont(int pixelSize)
{
    // Starts from the application font so the family follows it; only the size changes, in pixels.
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    return font;
}

QLabel *label(QWidget *parent, const QRect &frame, int pixelSize, const QColor &color)
{
    auto *shown = new QLabel(parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setFont(systemFont(pixelSize));
    shown->setGeometry(frame);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The colour goes in by its #rrggbb name, and the transparent background lets the row's colour
    // show through.
    shown->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(color.name()));
    return shown;
}

URLImageView *avatar(QWidget *parent, const QRect &frame)
{
    auto *view = new URLImageView(parent);
    view->setGeometry(frame);
    // Half the width as corner radius turns a square frame into a circle.
    view->setCornerRadius(frame.width() / 2.0);
    view->setContentMode(URLImageView::ScaleAspectFill);
    const QPixmap placeholder = Images::imageNamed(QStringLiteral("avatarD"), frame.size());
    view->setPlaceholderImage(placeholder);
    // The placeholder is also shown at once, so the view is not empty before a picture loads.
    view->setImage(placeholder);
    return view;
}

int lineHeight(int pixelSize) { return QFontMetrics(systemFont(pixelSize)).height(); }

} // namespace CircleCellParts
