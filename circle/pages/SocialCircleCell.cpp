/*
 * Lays out one moment row and refills it for each moment. initSubViews builds every view once at
 * fixed frames, with the tool bar and its buttons inside the bubble. setYMViewWith copies a
 * measured YMTextData into those views, sets the bubble's height from the measured text and
 * picture heights, and moves the tool bar, the bottom gap strip and the photo grid to match.
 * Button taps go to the delegate together with the row from shownIndexPath. Two flags decide which
 * actions show: m_actionsHidden and m_ownMoment. Both last across fills and are applied together
 * in applyActionsVisibility.
 */
#include "circle/pages/SocialCircleCell.h"

#include "app/PreferenceKeys.h"
#include "circle/RelativeTimeText.h"
#include "circle/pages/CircleCellViews.h"
#include "circle/pages/DSStatusPhotosView.h"
#include "circle/pages/NamedImageView.h"
#include "circle/pages/WFTextView.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/URLImageView.h"
#include "ui/Frame.h"

#include <QLabel>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int kNameWidth = 150;
constexpr int kLevelIconSide = 15;
constexpr int kLevelWidth = 30;
constexpr int kToolButtonSide = 25;
constexpr int kCountWidth = 50;
constexpr int kAdminWidth = 40;
constexpr int kTextLeft = 20;
constexpr int kTextTop = 10;
constexpr int kToolBarHeight = 30;
// The tool bar's top sits this far above the bubble's bottom. With a 30-high bar, this leaves 20
// below it.
constexpr int kToolBarFromBottom = 50;
const QColor kBottomColor = QColor::fromRgbF(0.906f, 0.906f, 0.906f);

Button *toolButton(QWidget *parent, const QRect &frame, const QString &normal, const QString &highlighted)
{
    auto *button = new Button(parent);
    button->setGeometry(frame);
    button->setBackgroundImage(normal);
    // A highlighted image is set only when one is named. The like button passes none, because its
    // image changes with each moment's like state.
    if (!highlighted.isEmpty())
        button->setBackgroundImage(highlighted, Button::Highlighted);
    return button;
}

// Centered grey count labels for likes and comments. setYMViewWith writes the real counts.
QLabel *countLabel(QWidget *parent, const QRect &frame)
{
    QLabel *label = CircleCellViews::label(parent, frame, CircleCellViews::greyText());
    label->setAlignment(Qt::AlignCenter);
    label->setText(QStringLiteral("1111"));
    return label;
}

} // namespace

SocialCircleCell::SocialCircleCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(StyleDefault, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyleNone);
    initSubViews();
}

void SocialCircleCell::initSubViews()
{
    QWidget *content = contentView();
    const int screenWidth = Screen::width();
    const QFont f15 = CircleCellViews::systemFont(15);
    const QFont f12 = CircleCellViews::systemFont(12);
    const int l15 = CircleCellViews::lineHeight(f15);

    m_userHeaderImage = CircleCellViews::avatar(content, QRect(10, 5, kAvatarSide, kAvatarSide));
    // The tap only emits avatarTapped. The page that made the cell decides which home page opens.
    new TapRecognizer(m_userHeaderImage, [this](const QPoint &) { emit avatarTapped(); });
    // The name starts exactly at the avatar's right edge and top. With the avatar at x 10 and side
    // 40, that is x 50.
    const int avatarRight = int(Frame::right(m_userHeaderImage));
    const int avatarTop = int(Frame::top(m_userHeaderImage));

    m_userNameLbel = CircleCellViews::label(content, QRect(avatarRight, avatarTop, kNameWidth, l15),
                                            CircleCellViews::greyText(), f15);
    m_userNameLbel->setText(QStringLiteral("迅鹿用户"));
    // Right-aligned in the last 150 pixels before the screen's right edge, 1 pixel in.
    m_userTimeLabel = CircleCellViews::label(content, QRect(screenWidth - 1 - kNameWidth, avatarTop, kNameWidth, l15),
                                             CircleCellViews::greyText(), f12);
    m_userTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_userTimeLabel->setText(QStringLiteral("01-01-01:00"));

    auto *levelIcon = new NamedImageView(QStringLiteral("userLevel_icon"), content);
    // The level row starts 5 below the avatar. With the avatar at y 5 and side 40, that is y 50.
    levelIcon->setGeometry(int(Frame::left(m_userHeaderImage)), int(Frame::buttom(m_userHeaderImage)) + 5,
                           kLevelIconSide, kLevelIconSide);
    m_userLevelLbel = CircleCellViews::label(content, QRect(int(Frame::right(levelIcon)), int(Frame::top(levelIcon)),
                                                            kLevelWidth, l15),
                                             CircleCellViews::greyText(), f12);
    m_userLevelLbel->setText(QStringLiteral("0级"));

    m_imageViewBG = new NamedImageView(QStringLiteral("messageBG_icon"), content);
    // The bubble's width runs from the avatar's right edge to 1 short of the screen. Its height is
    // 0 until setYMViewWith sets the measured one.
    m_imageViewBG->setGeometry(avatarRight, int(Frame::buttom(m_userNameLbel)) + 5,
                               screenWidth - avatarRight - 1, 0);
    // The tool bar and the photo grid are children of the bubble. Their frames are in its
    // coordinates, and they move with it.
    initToolView();
    m_photosView = new DSStatusPhotosView(QRect(), m_imageViewBG);

    // The level's label reaches past the bubble's left edge: drawn over it,
    // a two-digit level shows whole.
    m_userLevelLbel->raise();

    m_buttomColorView = new QWidget(content);
    // Placed at the bubble's bottom, which is at build time still its top. setYMViewWith moves it
    // after sizing the bubble.
    m_buttomColorView->setGeometry(0, int(Frame::buttom(m_imageViewBG)), screenWidth, kBottomGap);
    m_buttomColorView->setAutoFillBackground(true);
    QPalette palette = m_buttomColorView->palette();
    palette.setColor(QPalette::Window, kBottomColor);
    m_buttomColorView->setPalette(palette);
}

void SocialCircleCell::initToolView()
{
    m_toolView = new QWidget(m_imageViewBG);
    m_toolView->setAutoFillBackground(true);
    QPalette palette = m_toolView->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_toolView->setPalette(palette);

    m_zanBtn = toolButton(m_toolView, QRect(10, 0, kToolButtonSide, kToolButtonSide), kNotLikedImage, QString());
    // The delegate and the row are read when tapped. A cell reused for another row reports the
    // current one. With no delegate, a tap does nothing.
    new ListButtonAction(m_zanBtn, [this] {
        if (m_delegate)
            m_delegate->didLikeButtonClicked(m_zanBtn, shownIndexPath());
    });
    const int top = int(Frame::top(m_zanBtn));
    m_zanLabel = countLabel(m_toolView, QRect(int(Frame::right(m_zanBtn)), top, kCountWidth, kToolButtonSide));

    m_replyBtn = toolButton(m_toolView, QRect(int(Frame::right(m_zanLabel)) + 10, top, kToolButtonSide, kToolButtonSide),
                            QStringLiteral("commentD_icon"), QStringLiteral("commentT_icon"));
    new ListButtonAction(m_replyBtn, [this] {
        if (m_delegate)
            m_delegate->didCommentButtonClicked(m_replyBtn, shownIndexPath());
    });
    m_replyLabel = countLabel(m_toolView, QRect(int(Frame::right(m_replyBtn)), top, kCountWidth, kToolButtonSide));

    m_deleteBtn = toolButton(m_toolView,
                             QRect(int(Frame::right(m_replyLabel)) + 10, top, kToolButtonSide, kToolButtonSide),
                             QStringLiteral("deleteD_icon"), QStringLiteral("deleteT_icon"));
    // Hidden until applyActionsVisibility finds the moment is the user's own.
    m_deleteBtn->hide();
    new ListButtonAction(m_deleteBtn, [this] {
        if (m_delegate)
            m_delegate->didDeleteButtonClicked(m_deleteBtn, shownIndexPath());
    });

    // Read once at build. A cell built while the user is no administrator never gets this button,
    // and one built while the user is an administrator keeps it.
    if (UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::Admin) == 0)
        return;
    m_adminBtn = new Button(m_toolView);
    m_adminBtn->setGeometry(int(Frame::right(m_deleteBtn)) + 10, top, kAdminWidth, kToolButtonSide);
    m_adminBtn->setText(kHideTitle);
    m_adminBtn->setTitleColor(Qt::red);
    m_adminBtn->setFont(CircleCellViews::systemFont(14));
    new ListButtonAction(m_adminBtn, [this] {
        if (m_delegate)
            m_delegate->didAdminButtonClicked(m_adminBtn, shownIndexPath());
    });
}

void SocialCircleCell::setYMViewWith(const YMTextData &data)
{
    // The whole moment is kept, so tempData() returns the moment the cell now shows.
    m_tempData = data;
    const WFMessageBody &body = data.messageBody;
    m_userHeaderImage->setImageWithURL(QUrl(body.posterImgstr));
    m_userNameLbel->setText(body.posterName);
    m_userLevelLbel->setText(QStringLiteral("Lv.%1").arg(body.posterLeveal));
    // Widened to the text's width plus 1, never below 30. The label starts at x 25 and, at 30
    // wide, already reaches past the bubble's left edge at x 50, which is why it is raised over
    // the bubble.
    m_userLevelLbel->resize(std::max(kLevelWidth, m_userLevelLbel->fontMetrics().horizontalAdvance(m_userLevelLbel->text()) + 1),
                            m_userLevelLbel->height());
    m_zanLabel->setText(QString::number(body.favorCount));
    m_replyLabel->setText(QString::number(body.commentCount));
    m_zanBtn->setBackgroundImage(body.isFavour ? kLikedImage : kNotLikedImage);
    // Checked on every fill, so the delete button follows the poster of the moment now shown.
    m_ownMoment = body.posterQzUserId == UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId);
    // Must come after m_ownMoment is set, since it reads that flag.
    applyActionsVisibility();
    m_userTimeLabel->setText(RelativeTimeText::text(body.posterTime));

    replaceTextView(data);
    m_photosView->setPicUrls(data.showImageArray);

    // A text 60 high and pictures 100 high give a bubble 260 high. The gap strip then starts at
    // that new bottom.
    Frame::setHeight(m_imageViewBG, data.showImageHeight + data.shuoshuoHeight + kBackgroundExtra);
    Frame::setY(m_buttomColorView, Frame::buttom(m_imageViewBG));
    const int bgWidth = int(Frame::width(m_imageViewBG));
    const int bgHeight = int(Frame::height(m_imageViewBG));
    // At a bubble height of 260, the tool bar's top is at 210 and it ends at 240, 20 above the
    // bubble's bottom.
    m_toolView->setGeometry(10, bgHeight - kToolBarFromBottom, bgWidth - 10, kToolBarHeight);
    const QSizeF grid = DSStatusPhotosView::sizeWithPhotosCount(data.showImageArray.size());
    // The grid sits below the text, kTextTop lower than the text's measured height. Its size
    // depends only on the picture count.
    m_photosView->setGeometry(photosLeftFor(Screen::width()), int(data.shuoshuoHeight) + kTextTop,
                              qRound(grid.width()), qRound(grid.height()));
}

void SocialCircleCell::replaceTextView(const YMTextData &data)
{
    // A reused cell keeps exactly one text view and fills it again: making
    // and freeing one on every fill cost a scrolling feed more than drawing.
    WFTextView *textView = m_ymShuoshuoArray.isEmpty() ? nullptr : m_ymShuoshuoArray.constFirst().data();
    // The text is drawn at the width it was measured at, so its lines fill
    // exactly the height measured for them.
    const int textWidth = data.shuoshuoWidth > 0 ? int(data.shuoshuoWidth) : int(Frame::width(m_imageViewBG)) - 30;
    // The kept view is refilled in place. Only a cell with no live view makes a new one.
    if (textView) {
        textView->endTouches();
    } else {
        // clear drops a null pointer left behind after the old view was deleted, so the list then
        // holds only the new view.
        m_ymShuoshuoArray.clear();
        textView = new WFTextView(QRect(kTextLeft, kTextTop, textWidth, 0), m_imageViewBG);
        m_ymShuoshuoArray.append(textView);
    }
    textView->setAttributedData(data.attributedDataShuoshuo);
    textView->setIsFold(data.foldOrNot);
    textView->setIsDraw(true);
    textView->setGeometry(kTextLeft, kTextTop, textWidth, qRound(data.shuoshuoHeight));
    textView->setOldStringAndNewString(data.showShuoShuo, data.completionShuoshuo);
    textView->show();
}

void SocialCircleCell::setActionsHidden(bool hidden)
{
    // Stored, so later calls to setYMViewWith keep the buttons hidden.
    m_actionsHidden = hidden;
    applyActionsVisibility();
}

void SocialCircleCell::applyActionsVisibility()
{
    // Likes, comments and their counts follow only this flag. Delete also needs the moment to be
    // the user's own. The admin button follows the flag when it exists.
    for (QWidget *view : {static_cast<QWidget *>(m_zanBtn), static_cast<QWidget *>(m_zanLabel),
                          static_cast<QWidget *>(m_replyBtn), static_cast<QWidget *>(m_replyLabel)})
        view->setVisible(!m_actionsHidden);
    m_deleteBtn->setVisible(!m_actionsHidden && m_ownMoment);
    if (m_adminBtn)
        m_adminBtn->setVisible(!m_actionsHidden);
}

IndexPath SocialCircleCell::shownIndexPath() const
{
    // Rows inserted or deleted above move this cell without filling it
    // again, so the table knows its row better than the path it was given.
    if (auto *table = qobject_cast<TableView *>(parentWidget())) {
        // When the table gives no valid path for this cell, the path last set by setIndexpath is
        // used.
        const IndexPath shown = table->indexPathForCell(this);
        if (shown.isValid())
            return shown;
    }
    return m_indexpath;
}

QList<WFTextView *> SocialCircleCell::ymShuoshuoArray() const
{
    QList<WFTextView *> views;
    // Views deleted elsewhere drop out, so callers get only live pointers.
    for (const QPointer<WFTextView> &view : m_ymShuoshuoArray)
        if (view)
            views.append(view.data());
    return views;
}

int SocialCircleCell::photosLeftFor(int screenWidth)
{
    // Only an exact 320 matches. Widths of 321 and 375 both give 20.
    return screenWidth == 320 ? 10 : 20;
}

qreal SocialCircleCell::heightFor(const YMTextData &data)
{
    // The text, the pictures, the tool bar and the gaps around them.
    return float(data.shuoshuoHeight) + float(data.showImageHeight + 50 + 20 + 30) + 40;
}

