/*
 * Keeps one widget for each section header and footer that is on screen, held by section number in
 * two maps. layout() walks every section of a TableLayout and works out each header's and footer's
 * frame relative to the scroll offset. Pinned headers stay held against the top inset until their
 * own footer pushes them up. Each frame goes to place(), which makes the view through the Maker
 * the first time it is needed, moves and raises it, or frees it when the frame is null. takeAll()
 * and release() surround a reload: views taken before it are freed afterwards unless the new maps
 * hold them again.
 */
#include "platform/ui/TableSectionViews.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableLayout.h"

#include <cmath>

namespace {

const QColor kPlainHeaderBackground(247, 247, 247);
const QColor kGroupedTitleGrey(109, 109, 114);

int whole(qreal points) { return int(std::lround(points)); }

} // namespace

QWidget *TableSectionViews::titleView(const QString &title, bool plain, bool header, int height)
{
    auto *label = new Label;
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font;
    if (plain) {
        font.setPixelSize(14);
        font.setBold(true);
        label->setText(title);
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("background: %1; color: black; padding-left: 15px;")
                                 .arg(kPlainHeaderBackground.name()));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        font.setPixelSize(13);
        label->setText(header ? title.toUpper() : title);
        label->setStyleSheet(QStringLiteral("color: %1; padding: 0 15px 7px 15px;").arg(kGroupedTitleGrey.name()));
        label->setAlignment(Qt::AlignLeft | (header ? Qt::AlignBottom : Qt::AlignTop));
        label->setWordWrap(true);
    }
    label->setFont(font);
    label->resize(label->width(), height);
    return label;
}

void TableSectionViews::layout(const TableLayout &layout, qreal offset, qreal height, int width, qreal pinnedInset,
                               bool pinHeaders, const Maker &make)
{
    const qreal bottom = offset + height;
    const qreal pinnedTop = offset + pinnedInset;
    for (int s = 0; s < layout.numberOfSections(); ++s) {
        const QRectF footer = layout.rectForFooter(s);
        for (const bool header : {true, false}) {
            const QRectF place = header ? layout.rectForHeader(s) : footer;
            const qreal h = place.height();
            qreal y = place.top();
            if (header && pinHeaders && h > 0)
                y = std::max(y, std::min(pinnedTop, footer.top() - h));
            // A zero-height header or footer never counts as on screen, so it gets a null frame
            // and any view it had is freed.
            const bool onScreen = h > 0 && y + h > offset && y < bottom;
            this->place(s, header, onScreen ? QRect(0, whole(y - offset), width, whole(h)) : QRect(), make);
        }
    }
}

void TableSectionViews::place(int section, bool header, const QRect &frame, const Maker &make)
{
    QMap<int, QPointer<QWidget>> &views = header ? m_headers : m_footers;
    if (frame.isNull()) {
        // take() removes the entry even when the QPointer has already gone null, so the section
        // can be made again later.
        if (QPointer<QWidget> view = views.take(section); view)
            view->deleteLater();
        return;
    }
    // A null result from make is stored as well, so the Maker is not asked again for that section
    // until it leaves the screen.
    if (!views.contains(section))
        views.insert(section, make(section, header));
    if (QWidget *view = views.value(section)) {
        view->setGeometry(frame);
        view->raise();
    }
}

QList<QPointer<QWidget>> TableSectionViews::takeAll()
{
    QList<QPointer<QWidget>> old = m_headers.values() + m_footers.values();
    m_headers.clear();
    m_footers.clear();
    return old;
}

void TableSectionViews::release(const QList<QPointer<QWidget>> &old) const
{
    const QList<QPointer<QWidget>> kept = m_headers.values() + m_footers.values();
    for (const QPointer<QWidget> &view : old) {
        if (view && !kept.contains(view))
            view->deleteLater();
    }
}
