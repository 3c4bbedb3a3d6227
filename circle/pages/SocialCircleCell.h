#pragma once

#include "circle/YMTextData.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QPointer>

class Button;
class DSStatusPhotosView;
class QAbstractButton;
class QLabel;
class URLImageView;
class WFTextView;

// What the pages that show moment rows do with the row's buttons.
class SocialCircleCellDelegate
{
public:
    virtual ~SocialCircleCellDelegate() = default;
    virtual void showImageViewWithImageViews(const QList<QWidget *> &imageViews, int byClickWhich) = 0;
    virtual void didCommentButtonClicked(QAbstractButton *button, const IndexPath &indexPath) = 0;
    virtual void didLikeButtonClicked(QAbstractButton *button, const IndexPath &indexPath) = 0;
    virtual void didDeleteButtonClicked(QAbstractButton *button, const IndexPath &indexPath) = 0;
    virtual void didAdminButtonClicked(QAbstractButton *button, const IndexPath &indexPath) = 0;
};

// One moment in a list: the poster's avatar, name, time and level, the text,
// the pictures, and a tool bar with the like and comment counts and the
// delete and hide buttons. Built once at fixed frames; setYMViewWith fills
// it for one measured moment (a reused cell is filled again). The hide
// button exists only when the user was an administrator as the cell was
// built. Buttons act on a tap or a short hold; a drag from one scrolls the
// list under it.
class SocialCircleCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kAvatarSide = 40;
    static constexpr int kBottomGap = 10;
    // The background reaches this far past the text and the pictures.
    static constexpr int kBackgroundExtra = 100;
    static inline const QString kLikedImage = QStringLiteral("zanT_icon");
    static inline const QString kNotLikedImage = QStringLiteral("zanD_icon");
    static inline const QString kHideTitle = QStringLiteral("屏蔽");

    explicit SocialCircleCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    void setYMViewWith(const YMTextData &data);

    SocialCircleCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(SocialCircleCellDelegate *delegate) { m_delegate = delegate; }
    IndexPath indexpath() const { return m_indexpath; }
    void setIndexpath(const IndexPath &indexPath) { m_indexpath = indexPath; }
    // The row the cell shows now: its table's path for it, else the given one.
    IndexPath shownIndexPath() const;

    // A page that shows the moment alone (the comments page) hides the like,
    // comment, delete and hide buttons and counts, for this and later fills.
    void setActionsHidden(bool hidden);
    bool actionsHidden() const { return m_actionsHidden; }

    const YMTextData &tempData() const { return m_tempData; }
    URLImageView *userHeaderImage() const { return m_userHeaderImage; }
    QLabel *userNameLbel() const { return m_userNameLbel; }
    QLabel *userTimeLabel() const { return m_userTimeLabel; }
    QLabel *userLevelLbel() const { return m_userLevelLbel; }
    QWidget *imageViewBG() const { return m_imageViewBG; }
    QWidget *toolView() const { return m_toolView; }
    Button *zanBtn() const { return m_zanBtn; }
    Button *replyBtn() const { return m_replyBtn; }
    Button *deleteBtn() const { return m_deleteBtn; }
    // Null unless the user was an administrator when the cell was built.
    Button *adminBtn() const { return m_adminBtn; }
    QLabel *zanLabel() const { return m_zanLabel; }
    QLabel *replyLabel() const { return m_replyLabel; }
    DSStatusPhotosView *photosView() const { return m_photosView; }
    QWidget *buttomColorView() const { return m_buttomColorView; }
    // The text views the cell holds; one after every fill.
    QList<WFTextView *> ymShuoshuoArray() const;

    // The grid's x: 10 on a screen exactly 320 wide, else 20.
    static int photosLeftFor(int screenWidth);
    // The row's whole height for a measured moment.
    static qreal heightFor(const YMTextData &data);

signals:
    void avatarTapped();

private:
    void initSubViews();
    void initToolView();
    void applyActionsVisibility();
    void replaceTextView(const YMTextData &data);

    YMTextData m_tempData;
    SocialCircleCellDelegate *m_delegate = nullptr;
    IndexPath m_indexpath;
    bool m_actionsHidden = false;
    bool m_ownMoment = false;

    URLImageView *m_userHeaderImage = nullptr;
    QLabel *m_userNameLbel = nullptr;
    QLabel *m_userTimeLabel = nullptr;
    QLabel *m_userLevelLbel = nullptr;
    QWidget *m_imageViewBG = nullptr;
    QWidget *m_toolView = nullptr;
    Button *m_zanBtn = nullptr;
    Button *m_replyBtn = nullptr;
    Button *m_deleteBtn = nullptr;
    Button *m_adminBtn = nullptr;
    QLabel *m_zanLabel = nullptr;
    QLabel *m_replyLabel = nullptr;
    DSStatusPhotosView *m_photosView = nullptr;
    QWidget *m_buttomColorView = nullptr;
    QList<QPointer<WFTextView>> m_ymShuoshuoArray;
};
