#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QAbstractButton;

// What the action sheet and the alert view share: a layer over the whole
// window that dims what is below it and holds a panel, coming in and going
// out with a short animation, and freeing itself once gone.
class PopupOverlay : public QWidget
{
    Q_OBJECT
public:
    enum Entrance { SlideUp, FadeIn };
    static constexpr int kAnimationMs = 250;
    static constexpr qreal kDimmingAlpha = 0.4;

    bool isShowing() const { return m_showing; }
    QWidget *panel() const { return m_panel; }

protected:
    PopupOverlay(Entrance entrance);

    // Covers the window of `view` and brings the panel in.
    void present(QWidget *view);
    // Takes the panel out; `done` runs when it has gone, then the overlay frees itself.
    void leave(std::function<void()> done);
    // Sizes and places the panel for a window of `size`, at rest.
    virtual QRect panelFrame(const QSize &size) const = 0;
    // A tap on the dimmed area outside the panel.
    virtual void tappedOutside() {}

    // A button of the phone's plain style: tinted text, a grey wash while pressed.
    static QAbstractButton *makeButton(const QString &title, const QColor &colour, bool bold, int fontSize,
                                       QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void step(qreal progress);

    Entrance m_entrance;
    QWidget *m_panel;
    qreal m_progress = 0;
    bool m_showing = false;
    QPointer<QVariantAnimation> m_animation;
};
