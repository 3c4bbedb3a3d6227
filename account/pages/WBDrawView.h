#pragma once

#include <QWidget>

// The level progress bar: a translucent blue track filled from the left by
// `scale` of its width, with a thin yellow outline.
class WBDrawView : public QWidget
{
    Q_OBJECT
public:
    WBDrawView(const QRect &frame, double scale, QWidget *parent = nullptr);

    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; update(); }
    // The share of the way to the next level: 0 without a distance, and never
    // outside 0 and 1.
    static double shareOf(qint64 totalSteps, qint64 nextLevelDistance);
    // The share read from the preferences `totalSteps` and `nextleveldistance`.
    static double storedShare();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_scale;
};
