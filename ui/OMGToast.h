#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QLabel;
class QWidget;
#include <QPropertyAnimation>
class Timer;

// The app's one short message: a small dark box with white text in the key
// window that fades in, stays for `duration` seconds counted from the call
// and fades out by itself. A touch on the box or a turn of the device fades
// it out at once. Each call makes an independent toast; toasts do not queue
// behind each other, but one that comes while a HUD's success or error mark
// is up shows when the mark's time is over. A toast that would only be lost
// under a progress ring (the sync's count during a firmware transfer) may
// ask to wait until the ring has ended.
class OMGToast : public QObject
{
    Q_OBJECT
public:
    static constexpr double kDefaultDuration = 2.0;
    static constexpr int kFadeMs = 300;
    static constexpr qreal kMaxTextWidth = 280;
    static constexpr qreal kPadding = 11; // on each side of the text

    // The class operations the pages call. Each returns the toast it shows
    // (nobody needs to keep it: it frees itself when its box has gone).
    static OMGToast *showWithText(const QString &text);
    static OMGToast *showWithText(const QString &text, double duration);
    static OMGToast *showWithTextTopOffset(const QString &text, qreal topOffset);
    static OMGToast *showWithTextTopOffset(const QString &text, qreal topOffset, double duration);
    static OMGToast *showWithTextBottomOffset(const QString &text, qreal bottomOffset);
    static OMGToast *showWithTextBottomOffset(const QString &text, qreal bottomOffset, double duration);
    // Centred, once no progress ring is up.
    static OMGToast *showAfterProgress(const QString &text, double duration);

    // initWithText: the box, transparent and in no window, shown for 2 s.
    explicit OMGToast(const QString &text);
    ~OMGToast() override;

    QString text() const { return m_text; }
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    QAbstractButton *contentView() const;
    QLabel *label() const { return m_label; }
    qreal alpha() const;

    // Centred in the key window; below its top edge; above its bottom edge.
    void show();
    void showFromTopOffset(qreal offset);
    void showFromBottomOffset(qreal offset);
    void showAnimation();
    void hideAnimation();
    void dismissToast();

    // The box for a text: the text wrapped at words within 280 points, plus
    // 11 points on every side.
    static QSizeF boxSizeForText(const QString &text);

private:
    static OMGToast *present(const QString &text, double duration, void (OMGToast::*show)(qreal), qreal offset,
                             bool afterProgress = false);
    void showCentredAt(qreal centerX, qreal centerY);
    void animateAlpha(qreal to, bool hiding);

    QString m_text;
    double m_duration = kDefaultDuration;
    // Guarded as a plain widget: the toast is its box's child, so the box may
    // be half torn down (no longer a button) when the toast's destructor runs.
    QPointer<QWidget> m_contentView;
    QLabel *m_label = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPointer<QPropertyAnimation> m_animation;
    Timer *m_hideTimer = nullptr;
    bool m_afterProgress = false;
};
