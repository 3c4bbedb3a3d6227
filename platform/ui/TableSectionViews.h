#pragma once

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class TableLayout;

// The views of a table's section headers and footers while they are on
// screen: made when one comes on screen, placed where the table says, and
// freed when it leaves or the table reloads.
class TableSectionViews
{
public:
    // Makes the view of a section's header or footer; null shows nothing.
    using Maker = std::function<QWidget *(int section, bool header)>;

    // A section title as the plain style shows it (a grey strip, bold) or
    // the grouped style (a grey caption above or below the group).
    static QWidget *titleView(const QString &title, bool plain, bool header, int height);

    QWidget *header(int section) const { return m_headers.value(section); }
    // Shows the headers and footers on screen for content scrolled to
    // `offset` in a table `height` by `width` points, made when they come on
    // screen, above the rows; frees those off screen. Pinned headers (the
    // plain style's) stay `pinnedInset` below the table's top while their
    // section's rows scroll under them.
    void layout(const TableLayout &layout, qreal offset, qreal height, int width, qreal pinnedInset, bool pinHeaders,
                const Maker &make);
    // For a reload: the views shown so far; release() frees those that the
    // rows' new places did not show again.
    QList<QPointer<QWidget>> takeAll();
    void release(const QList<QPointer<QWidget>> &old) const;

private:
    // A null frame frees the view.
    void place(int section, bool header, const QRect &frame, const Maker &make);

    QMap<int, QPointer<QWidget>> m_headers;
    QMap<int, QPointer<QWidget>> m_footers;
};
