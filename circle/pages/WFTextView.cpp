/*
 * Draws a moment's text with emotion images and coloured link ranges, and turns presses on it into
 * taps, long presses and copies. setOldStringAndNewString takes the tokenised source and the drawn
 * text, then rebuilds the emotion list, the per-character link flags and the typesetter that all
 * drawing and hit tests share. A press starts a long-press timer and is shared with the list
 * underneath. A release or the timer's timeout runs manageGesture, which either highlights a link
 * and emits clickWFCoretext with its text, or covers the whole view and emits an empty-text click
 * or long click. Hiding the view drops any press and overlay.
 */
#include "circle/pages/WFTextView.h"

#include "circle/EmotionToken.h"
#include "circle/MomentTextFont.h"
#include "circle/pages/WFHudView.h"
#include "platform/core/Timer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Images.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

constexpr qreal kHighlightExtra = 2;
constexpr qreal kHighlightOpacity = 0.25;
constexpr qreal kOverlayOpacity = 0.4;
// A finger that moves further than this is no tap and no long press.
constexpr qreal kAllowableMovement = 10;

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

WFTextView::WFTextView(const QRect &frame, QWidget *parent)
    : QWidget(parent), m_measure(MomentTextFont::widthMeasure()), m_font(MomentTextFont::font()),
      m_longPressTimer(new Timer(this))
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    m_longPressTimer->setSingleShot(true);
    m_longPressTimer->setInterval(kLongPressMs);
    connect(m_longPressTimer, &Timer::timeout, this, [this] {
        m_longPressed = true;
        manageGesture(m_pressPoint, LongPressBegan);
    });
}

void WFTextView::setOldStringAndNewString(const QString &oldString, const QString &newString)
{
    m_oldString = oldString;
    m_newString = newString;
    // m_attributedData must be set before this call, as the link flags are built from it here.
    cookEmotionString();
    if (m_isDraw)
        update();
}

void WFTextView::cookEmotionString()
{
    const QList<EmotionToken> tokens = EmotionToken::tokensIn(m_oldString);
    m_emotionNames.clear();
    for (const EmotionToken &token : tokens)
        m_emotionNames << token.number;
    m_emotionPositions = EmotionToken::drawnPositions(tokens);
    // Links default to blue only when no colour was set.
    if (!m_textColor.isValid())
        m_textColor = QColor(Qt::blue);
    m_isLink = QList<bool>(m_newString.size(), false);
    for (const LinkRangeItem &item : m_attributedData) {
        // Ranges are clipped to the drawn text: location 8 with length 5 on 10 characters marks 8
        // and 9.
        const qsizetype end = std::min(item.range.end(), m_newString.size());
        for (qsizetype i = std::max<qsizetype>(0, item.range.location); i < end; ++i)
            m_isLink[i] = true;
    }
    m_typesetter = MomentTypesetter(m_newString, m_emotionPositions, m_measure);
}

QColor WFTextView::colorAt(qsizetype index) const
{
    // Indices outside the flags, as before the first cook, draw black.
    return index >= 0 && index < m_isLink.size() && m_isLink[index] ? m_textColor : QColor(Qt::black);
}

qsizetype WFTextView::getTextLines() const
{
    return m_typesetter.lineCount(width());
}

qreal WFTextView::getTextHeight() const
{
    const qsizetype lines = getTextLines();
    // Folded text counts at most kFoldLines lines, each kLineHeight high.
    return (m_isFold ? std::min<qsizetype>(lines, kFoldLines) : lines) * kLineHeight;
}

QString WFTextView::getEmotionForKey(const QString &number)
{
    return QStringLiteral("%1.png").arg(number);
}

QList<WFTextView::LineBox> WFTextView::lineBoxes() const
{
    const QFontMetricsF metrics(m_font);
    QList<LineBox> boxes;
    for (const MomentTextLine &line : m_typesetter.lines(width())) {
        const bool hasEmotion = std::any_of(m_emotionPositions.cbegin(), m_emotionPositions.cend(),
                                            [&](qsizetype p) { return p >= line.start && p < line.end(); });
        // A line with an emotion reaches as far above the baseline as the larger of the font
        // ascent and the image.
        boxes.append(LineBox{line, hasEmotion ? std::max(metrics.ascent(), kEmotionSize) : metrics.ascent(),
                             metrics.descent()});
    }
    return boxes;
}

void WFTextView::paintEvent(QPaintEvent *)
{
    if (m_typesetter.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(m_font);
    const QList<MomentTextLine> lines = m_typesetter.lines(width());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        drawLine(painter, lines[i], kFirstBaseline + kLineHeight * i);
        // Painting records where the fold cuts the text; the link hit test reads it, so it holds
        // only after a paint.
        if (i == kFoldLines - 1)
            m_limitCharIndex = lines[i].end();
    }
}

// Draws a line in pieces of one colour, each at the offset the line breaker
// gave its first cluster, so taps and highlights meet what is drawn.
void WFTextView::drawLine(QPainter &painter, const MomentTextLine &line, qreal baseline)
{
    qsizetype end = line.end();
    // Trailing line breaks are not drawn.
    while (end > line.start && isLineBreak(m_newString.at(end - 1)))
        --end;
    qsizetype start = line.start;
    while (start < end) {
        if (m_typesetter.isEmotionAt(start)) {
            // Maps the drawn position back to its token to find the image name.
            const qsizetype which = m_emotionPositions.indexOf(start);
            const QPixmap image = Images::imageNamed(getEmotionForKey(m_emotionNames.value(which)),
                                                     QSize(int(kEmotionSize), int(kEmotionSize)));
            const qreal x = m_typesetter.offsetForIndex(line, start) + kEmotionInset;
            // A missing image leaves its gap empty.
            if (!image.isNull())
                painter.drawPixmap(QRectF(x, baseline + kEmotionDrop - kEmotionSize, kEmotionSize, kEmotionSize), image,
                                   QRectF(QPointF(0, 0), image.size()));
            ++start;
            continue;
        }
        qsizetype pieceEnd = start + 1;
        // Groups characters of one colour up to the next emotion: "ab" plain followed by "cd"
        // linked takes two drawText calls.
        while (pieceEnd < end && !m_typesetter.isEmotionAt(pieceEnd) && colorAt(pieceEnd) == colorAt(start))
            ++pieceEnd;
        painter.setPen(colorAt(start));
        painter.drawText(QPointF(m_typesetter.offsetForIndex(line, start), baseline),
                         m_newString.mid(start, pieceEnd - start));
        start = pieceEnd;
    }
}

void WFTextView::manageGesture(const QPointF &point, GestureType type)
{
    bool hit = false;
    const QList<LineBox> boxes = lineBoxes();
    for (qsizetype i = 0; i < boxes.size() && !hit; ++i) {
        const LineBox &box = boxes[i];
        const qreal top = kLineHeight * i;
        // A point counts only inside a line's drawn width and within its ascent plus descent below
        // the line top.
        if (point.x() < 0 || point.x() > box.line.width || point.y() < top || point.y() > top + box.ascent + box.descent)
            continue;
        hit = judgeIndexInSelectedRange(m_typesetter.indexForOffset(box.line, point.x()));
    }
    if (hit) {
        // The link highlight goes away after kFlashMs.
        Timer::singleShot(this, kFlashMs, [this] { clearSelection(); });
        return;
    }
    // A miss does nothing unless whole-text clicks are on.
    if (!m_canClickAll)
        return;
    if (type == Tap)
        clickAllContext();
    else
        longClickAllContext();
}

bool WFTextView::judgeIndexInSelectedRange(qsizetype index)
{
    // Both ends count: a touch just right of a link's last character is on it.
    const auto item = std::find_if(m_attributedData.cbegin(), m_attributedData.cend(), [index](const LinkRangeItem &link) {
        // Example: a link at 3 with length 4 matches indices 3 to 7.
        return index >= link.range.location && index <= link.range.end();
    });
    if (item == m_attributedData.cend())
        return false;
    TextRange range = item->range;
    // When folded, a link cut by the fold highlights only its shown part.
    if (m_isFold && m_limitCharIndex > range.location && m_limitCharIndex < range.end())
        range.length = m_limitCharIndex - range.location;

    QList<QRectF> rects;
    const QList<LineBox> boxes = lineBoxes();
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const MomentTextLine &line = boxes[i].line;
        const qsizetype first = std::max(line.start, range.location);
        const qsizetype last = std::min(line.end(), range.end());
        if (first >= last)
            continue;
        const qreal left = m_typesetter.offsetForIndex(line, first);
        const qreal right = m_typesetter.offsetForIndex(line, last);
        rects.append(QRectF(left, kLineHeight * i, right - left, boxes[i].ascent + boxes[i].descent + kHighlightExtra));
    }
    drawViewFromRects(rects);
    emit clickWFCoretext(item->text, m_replyIndex);
    return true;
}

QWidget *WFTextView::makeOverlay(const QRectF &rect, qreal opacity)
{
    auto *view = new QWidget(this);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    // Black at the given opacity: 0.25 gives alpha 63, 0.4 gives 102.
    palette.setColor(QPalette::Window, QColor(0, 0, 0, int(255 * opacity)));
    view->setPalette(palette);
    view->setGeometry(rect.toAlignedRect());
    view->show();
    return view;
}

void WFTextView::drawViewFromRects(const QList<QRectF> &rects)
{
    for (const QRectF &rect : rects)
        m_selectionViews.append(makeOverlay(rect, kHighlightOpacity));
}

QList<QWidget *> WFTextView::selectionViews() const
{
    QList<QWidget *> views;
    // Overlays already deleted are left out.
    for (const QPointer<QWidget> &view : m_selectionViews)
        if (view)
            views.append(view);
    return views;
}

void WFTextView::clearSelection()
{
    for (const QPointer<QWidget> &view : std::as_const(m_selectionViews))
        delete view.data();
    m_selectionViews.clear();
}

void WFTextView::clickAllContext()
{
    // A tap on no link flashes grey over the whole view and emits an empty text.
    QWidget *flash = makeOverlay(rect(), kOverlayOpacity);
    flash->setProperty("tag", kOverlayTag);
    emit clickWFCoretext(QString(), m_replyIndex);
    // The whole-text flash removes itself after kFlashMs.
    Timer::singleShot(flash, kFlashMs, [flash] { flash->deleteLater(); });
}

void WFTextView::longClickAllContext()
{
    // Only one long-press overlay exists at a time.
    removeLongClickArea();
    m_overlay = makeOverlay(rect(), kOverlayOpacity);
    m_overlay->setProperty("tag", kOverlayTag);
    emit longClickWFCoretext(QString(), m_replyIndex);
}

void WFTextView::removeLongClickArea()
{
    // Deleting through the guarded pointer does nothing when no overlay is left.
    delete m_overlay.data();
}

void WFTextView::longPressEnded()
{
    removeLongClickArea();
    // The message says the text was copied, so it is.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_oldString);
    WFHudView::showMsg(QString::fromUtf8(kCopiedText));
}

void WFTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The list under the text follows the press, so a drag from here scrolls
    // it; a press that stops a moving list is no tap.
    // The list may reuse this view's row while it follows the press, which
    // deletes the view: nothing of it is touched once it is gone.
    const QPointer<WFTextView> self(this);
    if (TableView::followPress(this, event) || !self)
        return;
    // A fresh press clears any earlier long press.
    m_pressing = true;
    m_longPressed = false;
    m_pressPoint = event->position();
    m_longPressTimer->start();
}

void WFTextView::mouseMoveEvent(QMouseEvent *event)
{
    // A held long press keeps the list still.
    const QPointer<WFTextView> self(this);
    const bool listDrags = !m_longPressed && TableView::followPress(this, event);
    if (!self)
        return;
    // A drag of the list or a move past 10 points cancels the press and its timer.
    if (m_pressing && !m_longPressed
        && (listDrags || QLineF(m_pressPoint, event->position()).length() > kAllowableMovement)) {
        m_pressing = false;
        m_longPressTimer->stop();
    }
}

void WFTextView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<WFTextView> self(this);
    // The list sees the release too; a press it turned into a drag ends here.
    const bool listDragged = TableView::followPress(this, event);
    if (!self || !m_pressing || listDragged || event->button() != Qt::LeftButton)
        return;
    m_pressing = false;
    m_longPressTimer->stop();
    // After a long press the release copies instead of tapping.
    if (m_longPressed)
        longPressEnded();
    else
        manageGesture(event->position(), Tap);
}

void WFTextView::endTouches()
{
    // A press cut short leaves no grey behind, nor the flash of a link.
    m_pressing = false;
    m_longPressTimer->stop();
    removeLongClickArea();
    clearSelection();
}

void WFTextView::hideEvent(QHideEvent *event)
{
    // Hiding also ends any press, so no timer fires on a hidden view.
    endTouches();
    QWidget::hideEvent(event);
}
