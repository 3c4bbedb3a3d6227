#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>

// The phone's on/off switch: 51 x 31 points whatever frame it is given (the
// frame's origin counts), green when on. A tap flips it and emits
// valueChanged; setOn changes it quietly.
class Switch : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr QSize kSize = QSize(51, 31);
    static constexpr int kFlipMs = 200;

    explicit Switch(QWidget *parent = nullptr);
    Switch(const QRect &frame, QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    QColor onTintColor() const { return m_onTint; }
    void setOnTintColor(const QColor &colour);

    QSize sizeHint() const override { return kSize; }

signals:
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    void moveKnob(bool animated);

    bool m_on = false;
    qreal m_knob = 0; // 0 off, 1 on
    QColor m_onTint = QColor(76, 217, 100);
    QPointer<QVariantAnimation> m_animation;
};
