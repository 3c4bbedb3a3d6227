#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QAbstractButton;

// What the action sheet and the alert view share: a layer over the whole
// window that dims what is below it and holds a panel of numbered buttons,
// coming in and going out with a short animation, and freeing itself once
// gone. A tap reports the button's index at once; the panel then leaves.
class PopupOverlay : public QWidget
{
    Q_OBJECT
public:
    enum Entrance { SlideUp, FadeIn };
    static constexpr int kAnimationMs = 250;
    static constexpr qreal kDimmingAlpha = 0.4;
    // How long after it is shown a guarded panel takes no press: longer than
    // its entrance, so that a stray second tap of the double tap that led to
    // it (about half a second after the first) lands on nothing.
    static constexpr int kStrayPressMs = 800;

    bool isShowing() const { return m_showing; }
    QWidget *panel() const { return m_panel; }

    // Runs with the index of the tapped button, before the panel leaves.
    void setClickedHandler(std::function<void(int)> handler) { m_handler = std::move(handler); }
    // Whether the buttons take no press that begins within kStrayPressMs
    // after the panel is shown, for a panel whose answer must not be lost to
    // a stray tap. Set before it is shown. Unguarded, only presses that
    // begin before the entrance has ended are left out.
    void setGuardsStrayPresses(bool guards) { m_guardsStrayPresses = guards; }
    bool guardsStrayPresses() const { return m_guardsStrayPresses; }
    void dismissWithClickedButtonIndex(int index);
    // Raises every panel shown in `window` over what was raised since (a
    // HUD, a toast): a question lies above the app's passing messages and
    // takes the taps meant for its buttons.
    static void keepShownOnTop(QWidget *window);

signals:
    void clickedButtonAtIndex(int index);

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
    // One of the waits before presses count (the entrance, the guard) has ended.
    void waitEnded();

    Entrance m_entrance;
    std::function<void(int)> m_handler;
    QWidget *m_panel;
    qreal m_progress = 0;
    bool m_showing = false;
    // Whether the entrance (and the guard, when there is one) has ended:
    // only then do taps count.
    bool m_entered = false;
    bool m_guardsStrayPresses = false;
    int m_waits = 0;
    QPointer<QVariantAnimation> m_animation;
};
