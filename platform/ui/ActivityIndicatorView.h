#pragma once

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QPainter;

// The phone's spinning wheel of twelve fading spokes. As a view it turns
// while animating and hides when stopped (unless told otherwise); other
// pieces draw the same wheel with paintWheel.
class ActivityIndicatorView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSpokes = 12;
    static constexpr int kTurnMs = 1000;

    explicit ActivityIndicatorView(QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_turn != nullptr; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides) { m_hidesWhenStopped = hides; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // Draws the wheel of `diameter` around `centre`; `phase` from 0 to 1 says
    // which spoke leads.
    static void paintWheel(QPainter &painter, const QPointF &centre, qreal diameter, const QColor &color, qreal phase);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = QColor(128, 128, 128);
    bool m_hidesWhenStopped = true;
    qreal m_phase = 0;
    QPointer<QVariantAnimation> m_turn;
};
