/*
 * Shows an animated modal alert. show finds the top presented page and places the alert above it.
 * willMoveToSuperview then adds a dimming layer and animates the alertFrame and rotation
 * properties to the centre. Each write to either property goes through refreshSnapshot, which,
 * while the alert is turned or leaving, hides the real widget and lets a SnapshotView paint a
 * grabbed picture rotated about the frame's centre. The buttons call dismissAlert, which starts a
 * fall whose tilt sign comes from m_leftLeave; when the fall ends the alert is deleted, and its
 * destructor removes the dimming layer and snapshot view.
 */
#include "ui/DXAlertView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "ui/ImageExtension.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <cmath>

namespace {

constexpr qreal kCornerRadius = 5;
constexpr qreal kButtonCornerRadius = 3;
const QColor kTitleColor(56, 64, 71);
const QColor kContentColor(127, 127, 127);
const QColor kLeftColor(227, 100, 83);
const QColor kRightColor(87, 135, 173);

// Rounds each coordinate to the nearest integer on its own; x 10.5 becomes 11 and width 107 stays
// 107.
QRect onPoints(const QRectF &frame)
{
    return QRect(int(std::lround(frame.x())), int(std::lround(frame.y())), int(std::lround(frame.width())),
                 int(std::lround(frame.height())));
}

QFont systemFont(int size, bool bold)
{
    QFont font;
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

// A plain button with a white bold title on a stretched one-point colour
// image, its corners rounded; pressed, it darkens like a phone button does.
class ColourButton : public QAbstractButton
{
public:
    // The colour image is stretched over the whole button by paintEvent.
    ColourButton(const QString &title, const QColor &colour, QWidget *parent)
        : QAbstractButton(parent)
        , m_background(ImageExtension::imageWithColor(colour))
    {
        setText(title);
        setFont(systemFont(14, true));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), kButtonCornerRadius, kButtonCornerRadius);
        // Clipping to the rounded rectangle rounds the image's corners and the pressed wash alike.
        painter.setClipPath(clip);
        painter.drawPixmap(rect(), m_background);
        // A black wash at alpha 60 over the colour while the button is held down.
        if (isDown())
            painter.fillRect(rect(), QColor(0, 0, 0, 60));
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QPixmap m_background;
};

// The close button: its image, and the selected image while pressed.
class ImageButton : public QAbstractButton
{
public:
    ImageButton(const QString &normal, const QString &selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_normal(normal)
        , m_selected(selected)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The image is looked up on every paint, at the button's current size.
        painter.drawPixmap(rect(), Images::imageNamed(isDown() ? m_selected : m_normal, size()));
    }

private:
    QString m_normal;
    QString m_selected;
};

// Draws the alert's picture turned about its centre while it moves: a widget
// cannot be rotated, so the alert hides and this layer shows its snapshot.
class SnapshotView : public QWidget
{
public:
    // Parented to the page, not the alert, so it can show while the alert is hidden; it covers the
    // page and lets clicks through.
    SnapshotView(DXAlertView *alert, const QPixmap *snapshot, QWidget *page)
        : QWidget(page)
        , m_alert(alert)
        , m_snapshot(snapshot)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(page->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The alert is held through a QPointer, so painting stops once it is freed.
        if (!m_alert)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF frame = m_alert->alertFrame();
        // Moves the origin to the frame centre and turns there, then draws the snapshot centred on
        // that origin, so the turn is about the alert's centre.
        painter.translate(frame.center());
        painter.rotate(qRadiansToDegrees(m_alert->rotation()));
        painter.drawPixmap(QPointF(-frame.width() / 2, -frame.height() / 2), *m_snapshot);
    }

private:
    QPointer<DXAlertView> m_alert;
    // Points at the alert's own m_snapshot, so a later grab shows without rebuilding this view.
    const QPixmap *m_snapshot;
};

} // namespace

DXAlertView::Layout DXAlertView::layout(bool hasLeftButton)
{
    Layout l;
    // The title spans y 15 to 40, and the content runs 8 in from each side from y 40 to 100;
    // buttons fill y 110 to 150 of the 160-point height.
    l.title = QRectF(0, 15, alertWidth(), 25);
    l.content = QRectF(8, l.title.bottom(), alertWidth() - 16, 60);
    constexpr qreal buttonY = 110;
    constexpr qreal buttonHeight = 40;
    if (hasLeftButton) {
        // Two 107-wide buttons 10 apart: the left ends at 117.5, the right runs from 127.5 to
        // 234.5, leaving 10.5 on each side of 245.
        l.leftButton = QRectF(10.5, buttonY, 107, buttonHeight);
        l.rightButton = QRectF(l.leftButton.right() + 10, buttonY, 107, buttonHeight);
    } else {
        // A single 160-wide button centred: (245 − 160) / 2 = 42.5.
        l.rightButton = QRectF((alertWidth() - 160) / 2, buttonY, 160, buttonHeight);
    }
    // The close button is a 32 × 32 square in the top-right corner.
    l.closeButton = QRectF(alertWidth() - 32, 0, 32, 32);
    return l;
}

DXAlertView::DXAlertView(const QString &title, const QString &contentText, const QString &leftButtonTitle,
                         const QString &rightButtonTitle)
{
    setObjectName(QStringLiteral("DXAlertView"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(int(alertWidth()), int(alertHeight()));
    // With an empty left title the left button is never created and m_leftBtn stays null.
    const Layout l = layout(!leftButtonTitle.isEmpty());

    m_titleLabel = new Label(title, this);
    m_titleLabel->setFont(systemFont(20, true));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Colours are applied through style sheets using the colour's #rrggbb name.
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(kTitleColor.name()));
    m_titleLabel->setGeometry(onPoints(l.title));

    m_contentLabel = new Label(contentText, this);
    m_contentLabel->setFont(systemFont(15, false));
    m_contentLabel->setAlignment(Qt::AlignCenter);
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setStyleSheet(QStringLiteral("color: %1;").arg(kContentColor.name()));
    m_contentLabel->setGeometry(onPoints(l.content));

    if (!leftButtonTitle.isEmpty()) {
        m_leftBtn = new ColourButton(leftButtonTitle, kLeftColor, this);
        m_leftBtn->setObjectName(QStringLiteral("leftBtn"));
        m_leftBtn->setGeometry(onPoints(l.leftButton));
        connect(m_leftBtn, &QAbstractButton::clicked, this, &DXAlertView::leftBtnClicked);
    }
    m_rightBtn = new ColourButton(rightButtonTitle, kRightColor, this);
    m_rightBtn->setObjectName(QStringLiteral("rightBtn"));
    m_rightBtn->setGeometry(onPoints(l.rightButton));
    connect(m_rightBtn, &QAbstractButton::clicked, this, &DXAlertView::rightBtnClicked);

    // Close only dismisses, so neither the left nor the right block runs.
    m_closeBtn = new ImageButton(QStringLiteral("btn_close_normal.png"), QStringLiteral("btn_close_selected.png"), this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setGeometry(onPoints(l.closeButton));
    connect(m_closeBtn, &QAbstractButton::clicked, this, &DXAlertView::dismissAlert);
}

DXAlertView::~DXAlertView()
{
    // Both widgets are children of the page, not the alert, so they are freed here; a QPointer
    // that is already null makes delete do nothing.
    delete m_backImageView;
    delete m_snapshotView;
}

void DXAlertView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

ViewController *DXAlertView::appRootViewController()
{
    AppWindow *window = AppWindow::keyWindow();
    ViewController *top = window ? window->rootViewController() : nullptr;
    // Follows the chain of presented pages to the last one, so the alert goes over a modal page
    // rather than under it.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void DXAlertView::setAlertFrame(const QRectF &frame)
{
    m_frame = frame;
    // Every animation step lands here, moving the widget and its snapshot together.
    refreshSnapshot();
}

void DXAlertView::setRotation(qreal radians)
{
    m_rotation = radians;
    refreshSnapshot();
}

// At rest and upright the alert is itself; turned, its snapshot stands in.
void DXAlertView::refreshSnapshot()
{
    // The animated frame is fractional; the real widget gets it rounded to whole pixels.
    setGeometry(onPoints(m_frame));
    // During the drop the rotation is nonzero, so the snapshot shows; when the turn animation sets
    // its end value 0 the real alert returns. While leaving, the snapshot stays even as the
    // rotation passes 0.
    const bool turned = (m_rotation != 0 || m_leaving) && parentWidget();
    if (turned && !m_snapshotView) {
        // The picture is grabbed once, when turning starts; removeFromSuperview grabs it afresh
        // for the fall.
        m_snapshot = grab();
        m_snapshotView = new SnapshotView(this, &m_snapshot, parentWidget());
        m_snapshotView->show();
        m_snapshotView->raise();
    }
    if (m_snapshotView) {
        m_snapshotView->setVisible(turned);
        m_snapshotView->update();
    }
    // Without a parent the alert stays hidden, and while leaving it stays hidden even when
    // upright.
    setVisible(parentWidget() && !turned && !m_leaving);
}

void DXAlertView::show()
{
    ViewController *page = appRootViewController();
    // With no key window or no root page nothing is shown.
    if (!page)
        return;
    // Horizontally centred at y −190, wholly above the page top since the alert is 160 high.
    setAlertFrame(QRectF((page->width() - alertWidth()) / 2, kStartY, alertWidth(), alertHeight()));
    willMoveToSuperview(page);
}

void DXAlertView::willMoveToSuperview(QWidget *page)
{
    // The dimming layer is made once and reused; it sits on the page as a sibling of the alert.
    if (!m_backImageView) {
        auto *dimming = new QWidget(page);
        dimming->setObjectName(QStringLiteral("backImageView"));
        dimming->setAttribute(Qt::WA_StyledBackground);
        // Stops mouse events the layer receives from propagating on to the page.
        dimming->setAttribute(Qt::WA_NoMousePropagation);
        // 0.6 × 255 gives alpha 153.
        dimming->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, %1);").arg(int(kDimmingAlpha * 255)));
        dimming->setGeometry(page->rect());
        m_backImageView = dimming;
    }
    m_backImageView->setParent(page);
    m_backImageView->setGeometry(page->rect());
    m_backImageView->show();
    m_backImageView->raise();
    setParent(page);
    // Raised after the dimming layer, so the alert sits above it.
    raise();
    // A nonzero rotation set before the move makes refreshSnapshot show the snapshot for the whole
    // drop.
    setRotation(kDropRotation);
    // Centred in the page; a 375 × 667 page gives (65, 253.5).
    const QRectF centred((page->width() - alertWidth()) / 2, (page->height() - alertHeight()) / 2, alertWidth(),
                         alertHeight());
    animateTo(centred, 0, false);
}

void DXAlertView::animateTo(const QRectF &frame, qreal rotation, bool leaving)
{
    // A running group is stopped first so two groups never drive the same properties.
    if (m_animation)
        m_animation->stop();
    auto *group = new QParallelAnimationGroup(this);
    m_animation = group;
    // With no start value set, each animation begins from the property's current value and writes
    // through setAlertFrame and setRotation.
    auto *move = new QPropertyAnimation(this, "alertFrame", group);
    auto *turn = new QPropertyAnimation(this, "rotation", group);
    for (QPropertyAnimation *animation : {move, turn}) {
        animation->setDuration(kAnimationMs);
        animation->setEasingCurve(leaving ? Animator::easeOut() : Animator::easeIn());
    }
    move->setEndValue(frame);
    turn->setEndValue(rotation);
    // Only the leaving animation frees the alert when it finishes.
    if (leaving)
        connect(group, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    Animator::start(group, QAbstractAnimation::DeleteWhenStopped);
}

void DXAlertView::leftBtnClicked()
{
    // Set before dismissAlert so the fall tilts toward the left side.
    m_leftLeave = true;
    // The button's block runs after the dismiss block, while the alert still exists until the fall
    // ends.
    dismissAlert();
    if (m_leftBlock)
        m_leftBlock();
}

void DXAlertView::rightBtnClicked()
{
    m_leftLeave = false;
    dismissAlert();
    if (m_rightBlock)
        m_rightBlock();
}

void DXAlertView::dismissAlert()
{
    removeFromSuperview();
    if (m_dismissBlock)
        m_dismissBlock();
}

void DXAlertView::removeFromSuperview()
{
    // Ignores a second dismissal during the fall and any dismissal of an alert never shown.
    if (m_leaving || !parentWidget())
        return;
    // The dimming layer disappears at once rather than falling with the alert.
    delete m_backImageView;
    QWidget *page = parentWidget();
    // The leaving picture is the alert as it stands now.
    m_snapshot = grab();
    // Set before animating, so every refresh during the fall keeps the snapshot showing until
    // deletion.
    m_leaving = true;
    // Just below the page's bottom edge, still horizontally centred.
    const QRectF below((page->width() - alertWidth()) / 2, page->height(), alertWidth(), alertHeight());
    animateTo(below, m_leftLeave ? -kLeaveRotation : kLeaveRotation, true);
}
