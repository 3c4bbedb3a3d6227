#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>

#include <QVariantAnimation>

// A round button that, when tapped, starts a ring of fading dots circling its
// edge and stops taking taps until stopActivity.
class GPLoadingButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kDotCount = 899;
    static constexpr qreal kDotSize = 8;
    static constexpr int kCycleMs = 30000;
    static constexpr qreal kDotSpacingDegrees = 4;

    // One dot of the ring: its opacity and the arc it runs along.
    struct Dot
    {
        qreal alpha;
        qreal startAngle; // radians
        qreal endAngle;   // radians
    };

    // initWithFrame: the frame is made square (as high as it is wide).
    explicit GPLoadingButton(const QRect &frame, QWidget *parent = nullptr);

    const QList<Dot> &activityViewArray() const { return m_dots; }
    QColor rotatorColor() const { return m_rotatorColor; }
    void setRotatorColor(const QColor &color) { m_rotatorColor = color; update(); }
    qreal titleAlpha() const { return m_titleAlpha; }

    void startActivity();
    void stopActivity();
    // Where a dot's centre is, `elapsedMs` into its cycle.
    QPointF dotCenter(int index, qint64 elapsedMs) const;

    static qreal degreesToRadians(qreal degrees);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setView();
    void onTouchDown();
    void onTouchUpInside();

    QList<Dot> m_dots;
    QColor m_rotatorColor = Qt::darkGray;
    qreal m_titleAlpha = 1;
    qint64 m_elapsed = 0;
    QPointer<QVariantAnimation> m_cycle;
};
