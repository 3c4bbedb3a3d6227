/*
 * Builds the compose page in viewDidLoad (navigation, text view, keyboard-bound toolbar, photo
 * grid inside the text view's viewport) and wires its actions to one publish at a time. The picker
 * fills the grid asynchronously and reports a preparing count, which blocks a second pick and
 * defers publishing. m_publishing and m_waitingForPhotos keep a second tap from sending again.
 * photosReady resumes a deferred send. A heap PublishMomentFlow then answers through created,
 * createFailed and photoFailed.
 */
#include "circle/pages/PublishDynamicViewController.h"

#include "circle/pages/CircleNavigationStyle.h"
#include "circle/pages/DSComposePhotosView.h"
#include "circle/pages/DSComposeToolbar.h"
#include "circle/pages/DSTextView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SoftKeyboard.h"
#include "ui/OMGToast.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QTextCursor>
#include <QVariantAnimation>

#include <cmath>
#include <memory>

namespace {

constexpr int kTextTop = 74;
constexpr int kTextHeight = 320;
constexpr int kPhotosTop = 70;
constexpr int kToolbarHeight = 44;
constexpr double kNoNetworkToastSeconds = 1.0;

} // namespace

PublishDynamicViewController::PublishDynamicViewController(QWidget *parent)
    : ViewController(parent)
{
}

void PublishDynamicViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    cutomNavigation();
    setupTextView();
    setupToolbar();
    // Runs last: the grid is parented to m_textView's viewport and takes its width, so the text
    // view must already exist.
    setupPhotosView();
}

void PublishDynamicViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    CircleNavigationStyle::apply(this);
}

void PublishDynamicViewController::cutomNavigation()
{
    setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("个人动态"));
    navigationItem()->setRightBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral("发布"), [this] { handleNavigaionPublish(); }, QStringLiteral("publish")));
}

void PublishDynamicViewController::setupTextView()
{
    m_textView = new DSTextView(this);
    m_textView->setGeometry(10, kTextTop, Screen::width() - 20, kTextHeight);
    m_textView->setPlaceholder(QStringLiteral("晒晒您的心情和美图吧..."));
    QFont font = m_textView->font();
    font.setPointSizeF(15);
    m_textView->setTextFont(font);
    connect(m_textView, &QTextEdit::textChanged, this, &PublishDynamicViewController::textChanged);
    // The filter sits on the viewport because a QTextEdit's mouse events arrive there; eventFilter
    // compares against that same object.
    m_textView->viewport()->installEventFilter(this);
    m_textView->setFocus();
}

void PublishDynamicViewController::setupToolbar()
{
    m_toolbar = new DSComposeToolbar(this);
    m_toolbar->setGeometry(0, Screen::height() - kToolbarHeight, Screen::width(), kToolbarHeight);
    connect(m_toolbar, &DSComposeToolbar::didClickedButton, this, [this](int tag) {
        if (tag == DSComposeToolbar::kPhotoButtonTag)
            openAlbum();
    });
    // The toolbar rides on the soft keyboard, sliding in the keyboard's time.
    SoftKeyboard &keyboard = SoftKeyboard::shared();
    connect(&keyboard, &SoftKeyboard::keyboardWillShow, this,
            [this](qreal height, int ms) { slideToolbar(qRound(height), ms); });
    connect(&keyboard, &SoftKeyboard::keyboardWillHide, this, [this](int ms) { slideToolbar(0, ms); });
}

void PublishDynamicViewController::slideToolbar(int lift, int ms)
{
    // Without a soft keyboard the toolbar stays at its resting place at the bottom.
    if (!SoftKeyboard::shared().hasSoftKeyboard())
        return;
    const int resting = Screen::height() - kToolbarHeight;
    // A running slide is stopped first, so a show quickly followed by a hide does not leave two
    // animations moving the toolbar.
    if (m_toolbarSlide)
        m_toolbarSlide->stop();
    // Starts from the toolbar's current y, so an interrupted slide carries on from where it
    // stopped. A 300-point keyboard on a 667-high screen targets 667 - 44 - 300 = 323.
    m_toolbarSlide = Animator::animate(m_toolbar, m_toolbar->y(), resting - lift, ms, Animator::easeInOut(),
                                       [this](qreal y) { m_toolbar->move(m_toolbar->x(), qRound(y)); });
}

bool PublishDynamicViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Starting to drag the text ends editing, and the keyboard goes with it.
    if (m_textView && watched == m_textView->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Every press records its point, so the drag is measured from the latest touch-down.
            m_textPressPoint = static_cast<QMouseEvent *>(event)->position();
        } else if (event->type() == QEvent::MouseMove && m_textView->hasFocus()) {
            const QPointF moved = static_cast<QMouseEvent *>(event)->position() - m_textPressPoint;
            // Only vertical movement counts. Clearing focus hides the keyboard, and
            // keyboardWillHide then slides the toolbar back down.
            if (std::abs(moved.y()) > QGuiApplication::styleHints()->startDragDistance())
                m_textView->clearFocus();
        }
    }
    return ViewController::eventFilter(watched, event);
}

void PublishDynamicViewController::setupPhotosView()
{
    // The grid sits in the text's area, under the first lines of text.
    m_photosView = new DSComposePhotosView(m_textView->viewport());
    m_photosView->setGeometry(0, kPhotosTop, m_textView->width(), kTextHeight - 40);
    m_photosView->addButton()->show();
    connect(m_photosView->addButton(), &QPushButton::clicked, this, &PublishDynamicViewController::openAlbum);
    // m_imagePath is read only here, so setting it after the view has loaded changes nothing. An
    // unreadable file leaves the grid empty.
    if (!m_imagePath.isEmpty()) {
        QImageReader reader(m_imagePath);
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        if (!picture.isNull())
            m_photosView->setAssetsArray({PhotoAsset{m_imagePath, picture}});
    }
    m_photosView->reloadData();
    m_photosView->show();
}

void PublishDynamicViewController::textChanged()
{
    const QString text = m_textView->toPlainText();
    const QString kept = PublishMomentFlow::limitText(text);
    // The setText below emits textChanged again; that second call finds the text within the limit
    // and returns here.
    if (kept.size() == text.size())
        return;
    // The cursor keeps its place but is clamped to the new end. With 310 units typed and the
    // cursor at 305, the text becomes 300 units and the cursor goes to 300.
    const int position = qMin(m_textView->textCursor().position(), int(kept.size()));
    m_textView->setText(kept);
    QTextCursor cursor = m_textView->textCursor();
    cursor.setPosition(position);
    m_textView->setTextCursor(cursor);
}

void PublishDynamicViewController::openAlbum()
{
    // One pick at a time: its answer replaces the photos.
    if (m_photosView->preparingCount() > 0)
        return;
    PhotoPicker::Options options;
    options.minimumCount = 1;
    options.maximumCount = PublishMomentFlow::kMaxPhotos;
    // The current photos go in as preselected, and the answer replaces the whole list, so a pick
    // can also drop photos.
    options.preselected = m_photosView->assetsArray();
    // Shared with the notice callback, so the answer can tell whether any notice came during the
    // pick.
    auto leftOut = std::make_shared<bool>(false);
    options.notice = [leftOut](const QString &notice) {
        *leftOut = true;
        OMGToast::showWithText(notice);
    };
    // QPointer guards both callbacks: if the page is destroyed while the picker runs, they do
    // nothing.
    options.preparing = [page = QPointer(this)](int count) {
        if (!page)
            return;
        page->m_photosView->setPreparingCount(count);
        page->m_photosView->reloadData();
    };
    PhotoPicker::shared().pickPhotos(this, options, [page = QPointer(this), leftOut](const QList<PhotoAsset> &chosen) {
        if (page)
            page->photosReady(chosen, !*leftOut);
    });
}

void PublishDynamicViewController::photosReady(const QList<PhotoAsset> &chosen, bool complete)
{
    // The pending tiles are cleared even when nothing was chosen; an empty answer leaves the
    // earlier photos in place.
    m_photosView->setPreparingCount(0);
    if (!chosen.isEmpty()) {
        m_photosView->setAssetsArray(chosen);
        m_photosView->addButton()->show();
    }
    m_photosView->reloadData();
    if (!m_waitingForPhotos)
        return;
    m_waitingForPhotos = false;
    ProgressHUD::dismiss();
    // A photo left out was told: the user decides whether the moment goes
    // without it.
    if (complete)
        handleNavigaionPublish();
}

void PublishDynamicViewController::handleNavigaionPublish()
{
    // A second tap during a send, or during a deferred send, does nothing.
    if (m_publishing || m_waitingForPhotos)
        return;
    if (!Reachability::shared().isReachable()) {
        OMGToast::showWithText(QStringLiteral("请打开网络连接"), kNoNetworkToastSeconds);
        return;
    }
    if (m_photosView->preparingCount() > 0) {
        // The photos being prepared go with the moment: it is sent once the
        // pick has answered.
        m_waitingForPhotos = true;
        ProgressHUD::showWithStatus(QStringLiteral("图片处理中..."), ProgressHUD::Blocking);
        return;
    }
    m_publishing = true;
    // Created with no parent argument, so destroying the page does not take the flow with it. The
    // photoFailed toast uses the flow as its context for the same reason.
    auto *flow = new PublishMomentFlow;
    connect(flow, &PublishMomentFlow::created, this, [this] {
        ProgressHUD::dismiss();
        if (NavigationController *nav = navigationController())
            nav->popToRootViewControllerAnimated(true);
    });
    connect(flow, &PublishMomentFlow::createFailed, this, &PublishDynamicViewController::publishFailed);
    // The uploads go on after the page has gone; their failure is told anyway.
    connect(flow, &PublishMomentFlow::photoFailed, flow, [] { OMGToast::showWithText(QStringLiteral("图片上传失败")); });
    // The page can neither be left nor publish again before the host answers.
    ProgressHUD::showWithStatus(kPublishingText, ProgressHUD::Blocking);
    flow->publish(m_textView->toPlainText(), m_photosView->selectedPhotos());
}

void PublishDynamicViewController::publishFailed(const WriteOutcome &failure)
{
    // Clearing the flag lets the same text and photos be published again from this page.
    m_publishing = false;
    const QString text = failure.text(WriteOutcome::Subject::Moment);
    // A refusal is a known end: told as the toast; the rest in the HUD.
    if (failure.kind == WriteOutcome::Kind::Refused) {
        ProgressHUD::dismiss();
        OMGToast::showWithText(text);
        return;
    }
    // Every other kind replaces the blocking publishing HUD with an error.
    ProgressHUD::showErrorWithStatus(text);
}
