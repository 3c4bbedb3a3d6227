#pragma once

#include "platform/ui/PopupOverlay.h"

#include <QList>
#include <QRect>
#include <QString>

// A titled list of rows, each an image and a text, on a white panel over the
// dimmed window; a tap on a row reports its index and the list leaves, a tap
// outside it just lets it leave.
class PopoverListView : public PopupOverlay
{
    Q_OBJECT
public:
    struct Row
    {
        QString text;
        QString imageName;
    };

    static constexpr int kTitleHeight = 44;

    // `frame` is in the coordinates of the view the list is shown over.
    PopoverListView(const QString &title, const QList<Row> &rows, qreal rowHeight, const QRect &frame);

    // Covers the window of `view`, with the panel at the frame given in `view`.
    void showInView(QWidget *view);
    QString title() const { return m_title; }
    int numberOfRows() const { return int(m_rows.size()); }
    QAbstractButton *rowButton(int index) const { return m_buttons.value(index); }

protected:
    QRect panelFrame(const QSize &size) const override;
    void tappedOutside() override;

private:
    QString m_title;
    QList<Row> m_rows;
    qreal m_rowHeight;
    QRect m_frame;
    QRect m_windowFrame;
    QList<QAbstractButton *> m_buttons;
};
