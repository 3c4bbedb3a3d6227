#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

#include <QAbstractAnimation>
class QAbstractButton;
class QLabel;
class ViewController;

// A modal prompt of 245 x 160 points: a title, a content text, one or two
// coloured buttons and a small close button. It drops in from above the top
// page with a slight turn over a dimming layer, and falls out below the page
// tilting to the side of the button that sent it away. Each button runs its
// block after the dismiss block; the close button runs only the dismiss block.
class DXAlertView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QRectF alertFrame READ alertFrame WRITE setAlertFrame)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
public:
    static constexpr qreal alertWidth() { return 245; }
    static constexpr qreal alertHeight() { return 160; }
    static constexpr int kAnimationMs = 350;
    static constexpr qreal kStartY = -190;
    static constexpr qreal kDropRotation = -0.159155;  // -1/(2 pi) rad
    static constexpr qreal kLeaveRotation = 0.212207;  // 2/(3 pi) rad, negative after the left button
    static constexpr qreal kDimmingAlpha = 0.6;

    // Where the pieces sit inside the alert, with or without a left button.
    struct Layout
    {
        QRectF title;
        QRectF content;
        QRectF leftButton; // empty without a left button
        QRectF rightButton;
        QRectF closeButton;
    };
    static Layout layout(bool hasLeftButton);

    // An empty left title gives the one-button layout.
    DXAlertView(const QString &title, const QString &contentText, const QString &leftButtonTitle,
                const QString &rightButtonTitle);
    ~DXAlertView() override;

    void setLeftBlock(std::function<void()> block) { m_leftBlock = std::move(block); }
    void setRightBlock(std::function<void()> block) { m_rightBlock = std::move(block); }
    void setDismissBlock(std::function<void()> block) { m_dismissBlock = std::move(block); }

    QLabel *alertTitleLabel() const { return m_titleLabel; }
    QLabel *alertContentLabel() const { return m_contentLabel; }
    QAbstractButton *leftBtn() const { return m_leftBtn; }
    QAbstractButton *rightBtn() const { return m_rightBtn; }
    QAbstractButton *closeBtn() const { return m_closeBtn; }
    QWidget *backImageView() const { return m_backImageView; }

    // The alert's frame in the page and its turn about its centre, as animated.
    QRectF alertFrame() const { return m_frame; }
    void setAlertFrame(const QRectF &frame);
    qreal rotation() const { return m_rotation; }
    void setRotation(qreal radians);

    // Drops the alert in over the top page.
    void show();
    // The key window's root page or, while it presents pages, the last one.
    static ViewController *appRootViewController();

    void leftBtnClicked();
    void rightBtnClicked();
    void dismissAlert();
    // The leaving animation; the alert leaves the page (and frees itself) when it ends.
    void removeFromSuperview();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void willMoveToSuperview(QWidget *page);
    void animateTo(const QRectF &frame, qreal rotation, bool leaving);
    void refreshSnapshot();

    QLabel *m_titleLabel = nullptr;
    QLabel *m_contentLabel = nullptr;
    QAbstractButton *m_leftBtn = nullptr;
    QAbstractButton *m_rightBtn = nullptr;
    QAbstractButton *m_closeBtn = nullptr;
    QPointer<QWidget> m_backImageView;
    QPointer<QWidget> m_snapshotView;
    QPointer<QAbstractAnimation> m_animation;
    QPixmap m_snapshot;
    std::function<void()> m_leftBlock;
    std::function<void()> m_rightBlock;
    std::function<void()> m_dismissBlock;
    bool m_leftLeave = false;
    bool m_leaving = false;
    QRectF m_frame;
    qreal m_rotation = 0;
};
