#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The small transient message of the moment text: a dark rounded box that
// fades and shrinks in, stays, and fades and grows out over 1.2 seconds.
class WFHudView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBoxWidth = 160;
    static constexpr int kBoxHeight = 50;
    static constexpr int kTotalDurationMs = 1200;
    static constexpr qreal kAnimationTopScale = 1.2;

    // Shows `msg` over a window: with no view given, the front-most shown
    // window more than 50 points high; else the key window.
    static WFHudView *showMsg(const QString &msg, QWidget *view = nullptr);

    explicit WFHudView(const QString &msg, QWidget *window);
    QString msg() const { return m_msg; }
    qreal boxOpacity() const { return m_opacity; }
    qreal boxScale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QWidget *getWindow();
    static QWidget *getUnhiddenFrontWindowOfApplication();
    void showAlert();
    void setProgress(qreal t);

    QString m_msg;
    QLabel *m_labelText;
    qreal m_opacity = 0;
    qreal m_scale = 1;
};
