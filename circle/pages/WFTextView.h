#pragma once

#include "circle/LinkRangeItem.h"
#include "circle/MomentTypesetter.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>

class Timer;

// The text of a moment, drawn with one font at a fixed line pitch, emotion
// pictures in place of the emotion codes and the links in the link colour.
// A tap on a link highlights it briefly and reports it; a tap or long press
// elsewhere flashes the whole text. Lines break exactly as YMTextData
// measured them (MomentTypesetter), so the measured height fits.
class WFTextView : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kFirstBaseline = 15;
    static constexpr qreal kLineHeight = 25;
    static constexpr int kFoldLines = 10;
    static constexpr qreal kEmotionSize = 15;
    static constexpr qreal kEmotionInset = 2;
    static constexpr qreal kEmotionDrop = 3;
    static constexpr int kFlashMs = 300;
    static constexpr int kLongPressMs = 500;
    static constexpr int kOverlayTag = 10102;
    static constexpr char kCopiedText[] = "复制成功";

    enum GestureType { Tap = 1, LongPressBegan = 2 };

    explicit WFTextView(const QRect &frame, QWidget *parent = nullptr);

    void setAttributedData(const QList<LinkRangeItem> &items) { m_attributedData = items; }
    void setIsFold(bool fold) { m_isFold = fold; }
    void setIsDraw(bool draw) { m_isDraw = draw; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    void setReplyIndex(qint64 index) { m_replyIndex = index; }
    void setCanClickAll(bool can) { m_canClickAll = can; }
    // The widths lines are broken by; the font's own unless a test gives one.
    void setWidthMeasure(MomentWidthMeasure measure) { m_measure = std::move(measure); }

    // Stores the stored text (with emotion codes) and the drawn text, and
    // builds the drawing from them and the link list.
    void setOldStringAndNewString(const QString &oldString, const QString &newString);

    QString oldString() const { return m_oldString; }
    QString newString() const { return m_newString; }
    QStringList emotionNames() const { return m_emotionNames; }
    bool isFold() const { return m_isFold; }
    QColor textColor() const { return m_textColor; }
    qint64 limitCharIndex() const { return m_limitCharIndex; }
    QList<QWidget *> selectionViews() const;
    QWidget *overlay() const { return m_overlay; }

    qsizetype getTextLines() const;
    qreal getTextHeight() const;
    static QString getEmotionForKey(const QString &number);
    // The colour a character of the drawn text is drawn in.
    QColor colorAt(qsizetype index) const;

    // The hit test of a tap (or a long press's start) at `point`.
    void manageGesture(const QPointF &point, GestureType type);
    // A long press ended: the flash goes and "复制成功" shows.
    void longPressEnded();
    // Ends a touch on the view and takes its flashes away: the view goes, or
    // is filled again for another row.
    void endTouches();

signals:
    void clickWFCoretext(const QString &text, qint64 replyIndex);
    void longClickWFCoretext(const QString &text, qint64 replyIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct LineBox
    {
        MomentTextLine line;
        qreal ascent;
        qreal descent;
    };
    QList<LineBox> lineBoxes() const;
    void cookEmotionString();
    bool judgeIndexInSelectedRange(qsizetype index);
    void drawViewFromRects(const QList<QRectF> &rects);
    void clearSelection();
    void clickAllContext();
    void longClickAllContext();
    void removeLongClickArea();
    QWidget *makeOverlay(const QRectF &rect, qreal opacity);
    void drawLine(QPainter &painter, const MomentTextLine &line, qreal baseline);

    QString m_oldString;
    QString m_newString;
    QList<LinkRangeItem> m_attributedData;
    QStringList m_emotionNames;
    QList<qsizetype> m_emotionPositions;
    QList<bool> m_isLink;
    MomentTypesetter m_typesetter;
    MomentWidthMeasure m_measure;
    QFont m_font;
    bool m_isDraw = false;
    bool m_isFold = true;
    bool m_canClickAll = true;
    qint64 m_limitCharIndex = 0;
    qint64 m_replyIndex = -1;
    QColor m_textColor;
    QList<QPointer<QWidget>> m_selectionViews;
    QPointer<QWidget> m_overlay;

    Timer *m_longPressTimer;
    QPointF m_pressPoint;
    bool m_pressing = false;
    bool m_longPressed = false;
};
