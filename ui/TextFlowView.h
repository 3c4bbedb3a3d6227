#pragma once

#include <QFont>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class Timer;

// A one-line label that scrolls its text to the left when the text is wider
// than the view: copies follow each other 50 points apart, moving one point
// every 0.02 s, until cancelRun. A text that fits stands still, centred.
class TextFlowView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 20;
    static constexpr qreal kGap = 50;

    // initWithFrame:Text:
    TextFlowView(const QRect &frame, const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Store the value only: no new measurement, no redraw.
    void setText(const QString &text) { m_text = text; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    QSizeF textSize() const { return m_textSize; }
    bool needFlow() const { return m_needFlow; }
    qreal xOffset() const { return m_xOffset; }
    bool isRunning() const;

    QSizeF computeTextSize(const QString &text) const;
    void startRun();
    void cancelRun();
    void timerAction();
    // The rectangle from p to r's far corner.
    static QRectF moveNewPoint(const QPointF &p, const QRectF &r);
    // Where the copies of the text are drawn in a rectangle.
    QList<QRectF> textRects(const QRectF &rect) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    QRect m_frame;
    QSizeF m_textSize;
    bool m_needFlow = false;
    qreal m_xOffset = 0;
    QPointer<Timer> m_timer;
};
