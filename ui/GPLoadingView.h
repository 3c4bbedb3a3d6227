#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QPropertyAnimation>

#include <QVariantAnimation>

class QGraphicsOpacityEffect;
class Timer;

// A button drawn as a red gradient ring. startAnimation first runs a fill
// phase (a fraction rising by 0.03 every 0.02 s) and then spins the ring once
// a second until stopAnimation, which fades the view out and back.
class GPLoadingView : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kFillTickMs = 20;
    static constexpr float kFillStep = 0.03f;
    static constexpr int kTurnMs = 1000;
    static constexpr int kFadeMs = 300;
    static constexpr int kSegments = 240;

    explicit GPLoadingView(QWidget *parent = nullptr);

    bool isAnimating() const { return m_isAnimating; }
    double anglePer() const { return m_anglePer; }
    void setAnglePer(double anglePer);
    // Kept for callers that set them; the ring's look does not use them.
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color) { m_lineColor = color; }

    void startAnimation();
    void stopAnimation();
    bool isSpinning() const { return m_rotation != nullptr; }
    // The ring's current turn, in radians.
    qreal spinAngle() const { return m_spinAngle; }

    // centre + radius x (cos angle, sin angle)
    static QPointF pointForTrapezoidWithAngle(qreal angle, qreal radius, const QPointF &center);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawPathAnimation();
    void startRotateAnimation();
    void stopRotateAnimation();
    void removeAllAnimations();

    bool m_isAnimating = false;
    double m_anglePer = 0;
    double m_lineWidth = 0;
    QColor m_lineColor;
    QPointer<Timer> m_timer;
    QPointer<QVariantAnimation> m_rotation;
    QPointer<QPropertyAnimation> m_fade;
    qreal m_spinAngle = 0;
    QGraphicsOpacityEffect *m_opacity;
};
