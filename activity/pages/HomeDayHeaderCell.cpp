/*
 * Lays out a Home head row at fixed positions: side arrows, a centred run of digit labels with the
 * steps word after them, then one column per Column entry (icon, value, caption, unit) and a
 * separator line. Subclasses choose the digit sizes and the columns through the protected
 * constructor; the columns are placed below the first digit, so buildDigits runs first.
 * configCellWithDictionary and setAverageSteps then change only texts and the first digit's width,
 * reading the values of columns 0, 1 and 2, so those accessors need at least three columns.
 */
#include "activity/pages/HomeDayHeaderCell.h"

#include "activity/HomeRowTexts.h"
#include "activity/pages/HomeRowStyle.h"
#include "platform/core/Localized.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "ui/Frame.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

constexpr int kDigitsTop = 20;
constexpr int kStepWordSize = 16;
constexpr int kStepWordLift = 5; // its bottom above the digits' bottom
constexpr int kArrowInset = 10;
constexpr int kArrowTop = 50;
constexpr int kArrowSide = 30;
constexpr int kIconSide = 40;
constexpr int kIconGap = 15;    // between the digits, the icon, the value and the caption
constexpr int kValueSize = 30;
constexpr int kValueHeight = 30;
constexpr int kCaptionSize = 13;
constexpr int kCaptionHeight = 15;
constexpr int kUnitGap = 5;
constexpr int kSeparatorGap = 10;

} // namespace

HomeDayHeaderCell::HomeDayHeaderCell(const Digits &digits, const QList<Column> &columns, QWidget *parent)
    : TableViewCell(StyleDefault, QString(), parent)
    , m_digitSize(digits)
{
    const int w = Screen::width();
    QWidget *content = contentView();
    m_leftChangeView = HomeRowStyle::imageView(content, QStringLiteral("leftChange_icon"),
                                               QRect(kArrowInset, kArrowTop, kArrowSide, kArrowSide));
    m_rightChangeView = HomeRowStyle::imageView(content, QStringLiteral("rightChange_icon"),
                                                QRect(w - kArrowInset - kArrowSide, kArrowTop, kArrowSide, kArrowSide));
    buildDigits(digits);
    buildColumns(columns, int(Frame::buttom(m_digits.first())) + kIconGap);
}

void HomeDayHeaderCell::buildDigits(const Digits &digits)
{
    const int w = Screen::width();
    // The run is centred as a whole: with five digits, a pitch of 30 and a width of 40 the span is
    // 4 * 30 + 40 = 160, and on a 375-wide screen it starts at (375 - 160) / 2 = 107.
    const int span = (HomeRowTexts::kDigitCount - 1) * digits.pitch + digits.width;
    const int left = (w - span) / 2;
    for (int i = 0; i < HomeRowTexts::kDigitCount; ++i) {
        QLabel *digit = HomeRowStyle::label(contentView(), HomeRowStyle::steelfishFigures(digits.fontSize),
                                            HomeRowStyle::kOrange, Qt::AlignCenter, QStringLiteral("0"));
        digit->setGeometry(left + i * digits.pitch, kDigitsTop, digits.width, digits.height);
        m_digits.append(digit);
    }
    // The steps word stands right after the last digit, along the digits'
    // bottom, in a line of the steelfish face's height.
    const QString stepWord = Localized::text("stepWord");
    // The height is measured on the figures face whatever face steelfishFor picks for the word, so
    // the word's line keeps one height in every language.
    const int lineHeight = QFontMetrics(HomeRowStyle::steelfishFigures(kStepWordSize)).height();
    QLabel *word = HomeRowStyle::label(contentView(), HomeRowStyle::steelfishFor(stepWord, kStepWordSize),
                                       HomeRowStyle::kGrey, Qt::AlignLeft | Qt::AlignVCenter, stepWord);
    word->setGeometry(left + span, int(Frame::buttom(m_digits.last())) - lineHeight - kStepWordLift, digits.width,
                      lineHeight);
}

void HomeDayHeaderCell::buildColumns(const QList<Column> &columns, int top)
{
    const int w = Screen::width();
    // Equal columns across the screen: three on a 375-wide screen are 125 wide, each icon (125 -
    // 40) / 2 = 42 from its column's left.
    const int columnWidth = w / int(columns.size());
    int unitBottom = top;
    for (int i = 0; i < columns.size(); ++i) {
        const Column &column = columns.at(i);
        const int left = i * columnWidth;
        URLImageView *icon = HomeRowStyle::imageView(
            contentView(), column.icon, QRect(left + (columnWidth - kIconSide) / 2, top, kIconSide, kIconSide));
        QLabel *value = HomeRowStyle::label(contentView(), HomeRowStyle::steelfishFigures(kValueSize), HomeRowStyle::kOrange,
                                            Qt::AlignCenter, QStringLiteral("0"));
        value->setGeometry(left, int(Frame::buttom(icon)) + kIconGap, columnWidth, kValueHeight);
        QLabel *caption = HomeRowStyle::label(contentView(), HomeRowStyle::system(kCaptionSize), HomeRowStyle::kGrey,
                                              Qt::AlignCenter, Localized::text(column.captionKey));
        caption->setGeometry(left, int(Frame::buttom(value)) + kIconGap, columnWidth, kCaptionHeight);
        QLabel *unit = HomeRowStyle::label(contentView(), HomeRowStyle::system(kCaptionSize), HomeRowStyle::kGrey,
                                           Qt::AlignCenter, column.unit);
        unit->setGeometry(left, int(Frame::buttom(caption)) + kUnitGap, columnWidth, kCaptionHeight);
        unitBottom = int(Frame::buttom(unit));
        m_values.append(value);
        m_units.append(unit);
    }
    // Where the row is too short for the gap, the line takes the row's last point.
    const int separatorTop = std::min(unitBottom + kSeparatorGap, kRowHeight - 1);
    HomeRowStyle::imageView(contentView(), QStringLiteral("updownLine_img"), QRect(0, separatorTop, w, 1));
}

QLabel *HomeDayHeaderCell::viewWithTag(int tag) const
{
    // Tag 100 gives the highest digit and 104 the last of five; any other tag returns null.
    const int index = tag - kFirstDigitTag;
    return index >= 0 && index < m_digits.size() ? m_digits.at(index) : nullptr;
}

void HomeDayHeaderCell::configCellWithDictionary(const DayStepSummary &day)
{
    const QStringList digits = HomeRowTexts::stepDigits(day.totalSteps());
    // Each label takes the digit at its own index, so stepDigits must give at least as many
    // entries as there are labels.
    for (int i = 0; i < m_digits.size(); ++i)
        m_digits.at(i)->setText(digits.at(i));
    // Ten thousands and above share the first label, which grows to the left
    // rather than cut its digits.
    QLabel *first = m_digits.first();
    // The first label keeps its right edge and widens leftwards when its text needs more room: at
    // width 40 with text needing 52 its x moves 12 to the left; it never narrows below the Digits
    // width.
    const int right = int(Frame::right(first));
    const int needed = QFontMetrics(first->font()).horizontalAdvance(first->text());
    const int width = std::max(m_digitSize.width, needed);
    first->setGeometry(right - width, first->y(), width, first->height());
    distanceLabel()->setText(HomeRowTexts::kilometresText(day.distance));
    calorieLabel()->setText(HomeRowTexts::calorieText(day.calory));
}

void HomeDayHeaderCell::setAverageSteps(std::optional<qint64> averageSteps)
{
    const QString text = HomeRowTexts::averageStepsText(averageSteps);
    // An empty text leaves the label as it was, the "0" it was built with on a new cell.
    if (!text.isEmpty())
        averageStepLabel()->setText(text);
}
