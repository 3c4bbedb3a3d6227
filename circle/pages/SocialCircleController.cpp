/*
 * Runs the circle feed page. A three-section table shows the user's own header row, the pinned
 * items and the moments, all fed by CircleFeed. The page adds pull-down refresh, pull-up paging
 * and a floating publish button. CircleFeed owns the data and reports through signals; each signal
 * reloads the table, ends a refresh control or removes a row. The page reads CircleFeed's lists
 * for counts, heights and cells. Moment cells call back through SocialCircleCellDelegate with
 * their shown row, and each handler that takes a row checks it against the feed's current list
 * first. viewDidLoad creates the table before wiring the own-info observer and before starting the
 * first refresh.
 */
#include "circle/pages/SocialCircleController.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "circle/CircleFeed.h"
#include "circle/MomentTextFont.h"
#include "circle/pages/CircleHeaderCell.h"
#include "circle/pages/CirclePageFactory.h"
#include "circle/pages/PinnedCell.h"
#include "circle/pages/YMShowImageView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "platform/ui/PullUpRefreshFooter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLImageView.h"
#include "ui/OMGToast.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QUrl>

#include <utility>

namespace {

const QColor kBarColor = QColor::fromRgbF(0.85f, 0.23f, 0.1f);
const QColor kGapColor = QColor::fromRgbF(0.906f, 0.906f, 0.906f);
constexpr qreal kSectionGap = 10;
constexpr int kPublishFromRight = 80;
constexpr int kPublishFromBottom = 170;
// The fade of the picture viewer and its black page, in milliseconds.
constexpr int kViewerFadeMs = 500;

// Kept as text because homePage takes the id as a string. A poster's id is compared in the same
// form.
QString ownUserId()
{
    return QString::number(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::UserId));
}

} // namespace

SocialCircleController::SocialCircleController(QWidget *parent)
    : ViewController(parent), m_feed(new CircleFeed(MomentTextFont::widthMeasure(), this))
{
}

void SocialCircleController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    styleNavigationBar();
    // The feed measures its rows for this width.
    m_feed->setListWidth(Screen::width());
    connect(m_feed, &CircleFeed::rowsChanged, this, [this] {
        // Checked because this signal is connected before initTableView creates the footer.
        if (m_footer)
            m_footer->endRefreshing();
        m_myTableView->reloadData();
    });
    connect(m_feed, &CircleFeed::pinnedChanged, this, [this] { m_myTableView->reloadData(); });
    connect(m_feed, &CircleFeed::refreshEnded, this, [this] { m_header->endRefreshing(); });
    connect(m_feed, &CircleFeed::moreEnded, this, [this] { m_footer->endRefreshing(); });
    // A removal deletes only that row, without a full reload.
    connect(m_feed, &CircleFeed::momentRemoved, this,
            [this](int row) { m_myTableView->deleteRows({IndexPath{MomentSection, row}}); });
    connect(m_feed, &CircleFeed::message, this, [](const QString &text) { OMGToast::showWithText(text); });

    initTableView();
    // The header shows the own name and avatar: a change made on any page
    // (the profile editors post changeMyInfo) is shown at once.
    // Registered on the table, so that it goes with the rows it reloads.
    NotificationCenter::defaultCenter().addMainThreadObserver(
        m_myTableView, NotificationNames::ChangeMyInfo,
        [table = m_myTableView](const Notification &) { table->reloadRows({{HeaderSection, 0}}); });
    m_feed->observeNotifications();
    // Stored moments are read before the first refresh starts.
    m_feed->getDataFromDB();
    initPublishButton();
    // The first refresh runs as soon as the table is on screen.
    m_header->beginRefreshing();
}

void SocialCircleController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Restyled on every appearance, not only at load, and the tab bar is shown again, because
    // pages pushed over this one share the navigation controller's bar.
    styleNavigationBar();
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->show();
}

void SocialCircleController::styleNavigationBar()
{
    NavigationController *nav = navigationController();
    // Without a navigation controller there is no bar to style.
    if (!nav)
        return;
    NavigationBar *bar = nav->navigationBar();
    bar->setBarTintColor(kBarColor);
    bar->setTintColor(Qt::white);
    bar->setTranslucent(true);
    QFont titleFont = font();
    titleFont.setPixelSize(18);
    bar->setTitleTextAttributes(Qt::white, titleFont);
}

void SocialCircleController::initTableView()
{
    m_myTableView = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain, this);
    m_myTableView->setSeparatorStyle(TableView::SeparatorNone);
    m_myTableView->setTableFooterView(new QWidget);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // A pull-down asks for the pinned items and the moments together. Each answer comes back
    // through its own signal.
    m_header = new PullToRefreshHeader(m_myTableView, [this] {
        m_feed->requestPinnedData();
        m_feed->requestData();
    });
    // A pull-up asks for the next page. moreEnded or rowsChanged stops the footer's spinner.
    m_footer = new PullUpRefreshFooter(m_myTableView, [this] { m_feed->newLoadMoreData(); });
}

void SocialCircleController::initPublishButton()
{
    m_publishBtn = new Button(this);
    m_publishBtn->setGeometry(Screen::width() - kPublishFromRight, Screen::height() - kPublishFromBottom, kPublishSide,
                              kPublishSide);
    m_publishBtn->setBackgroundImage(QStringLiteral("publishD_icon"));
    m_publishBtn->setBackgroundImage(QStringLiteral("publishT_icon"), Button::Highlighted);
    // Raised over the table so the button stays above the rows.
    m_publishBtn->raise();
    // Connected to pressed, not clicked, so the publish page opens on touch down.
    connect(m_publishBtn, &QAbstractButton::pressed, this, [this] { pushPage(CirclePageFactory::publishPage()); });
}

int SocialCircleController::numberOfRows(TableView *, int section)
{
    switch (section) {
    case HeaderSection:
        // The header section always has exactly one row.
        return 1;
    case PinnedSection:
        return int(m_feed->pinnedDataArr().size());
    default:
        // Every section other than the first two is counted as moments.
        return int(m_feed->tableDataSource().size());
    }
}

TableViewCell *SocialCircleController::cellForRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.section == HeaderSection) {
        // The row under a finger stays until the finger lifts, then shows
        // what it missed.
        if (m_headercell && m_headercell->isPressed()) {
            // The owed rebuild is done by the pressEnded handler when the finger lifts.
            m_headerRebuildOwed = true;
            return m_headercell;
        }
        return makeHeaderCell();
    }
    if (indexPath.section == PinnedSection) {
        // Pinned cells are made new each time, not reused. value() gives an empty item for a row
        // past the list.
        auto *cell = new PinnedCell;
        cell->contentLabel()->setText(m_feed->pinnedDataArr().value(indexPath.row).title);
        return cell;
    }
    return makeMomentCell(indexPath);
}

CircleHeaderCell *SocialCircleController::makeHeaderCell()
{
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Each reload of the header makes a new cell, and m_headercell then names the newest one.
    auto *cell = new CircleHeaderCell;
    const QString headImgUrl = defaults.stringForKey(PreferenceKeys::HeadImgUrl);
    // An empty stored value leaves the cell as built.
    if (!headImgUrl.isEmpty())
        cell->headerImageView()->setImageWithURL(QUrl(headImgUrl));
    const QString nickname = defaults.stringForKey(PreferenceKeys::Nickname);
    if (!nickname.isEmpty())
        cell->nameLabel()->setText(nickname);
    // The red dot shows when any message is unread.
    cell->setHasMessage(m_feed->unreadCount() != 0);
    connect(cell, &CircleHeaderCell::avatarTapped, this, [this] { handlePushMyHomePage({HeaderSection, 0}); });
    new ListButtonAction(cell->messageBtn(), [this] { handlePushMessageVC(); });
    // Connected on every new header cell, so that cell's own lift runs the owed rebuild.
    connect(cell, &CircleHeaderCell::pressEnded, this, [this] {
        // A new press may have landed on the row before this lift's turn:
        // the rebuild waits for that press's own lift.
        if (m_headercell && m_headercell->isPressed())
            return;
        // exchange clears the flag as it reads it, so only one lift reloads for one owed rebuild.
        if (!std::exchange(m_headerRebuildOwed, false))
            return;
        m_myTableView->reloadRows({{HeaderSection, 0}});
    });
    m_headercell = cell;
    return cell;
}

TableViewCell *SocialCircleController::makeMomentCell(const IndexPath &indexPath)
{
    // Moment cells are reused. Only a new cell gets the avatar connection, which asks the table
    // for the cell's row when tapped, so a reused cell opens the poster it now shows.
    auto *cell = qobject_cast<SocialCircleCell *>(m_myTableView->dequeueReusableCell(kReuseIdentifier));
    if (!cell) {
        cell = new SocialCircleCell(kReuseIdentifier);
        connect(cell, &SocialCircleCell::avatarTapped, this,
                [this, cell] { handlePushMyHomePage(m_myTableView->indexPathForCell(cell)); });
    }
    cell->setDelegate(this);
    cell->setIndexpath(indexPath);
    // A row past the list is not filled again and keeps its earlier content.
    if (indexPath.row < m_feed->tableDataSource().size())
        cell->setYMViewWith(m_feed->tableDataSource().at(indexPath.row));
    return cell;
}

qreal SocialCircleController::heightForRow(TableView *, const IndexPath &indexPath)
{
    switch (indexPath.section) {
    case HeaderSection:
        return CircleHeaderCell::kHeight;
    case PinnedSection:
        return PinnedCell::kHeight;
    default:
        if (indexPath.row < m_feed->tableDataSource().size())
            return SocialCircleCell::heightFor(m_feed->tableDataSource().at(indexPath.row));
        // Rows past the list get the fixed unmeasured height.
        return kUnmeasuredRowHeight;
    }
}

qreal SocialCircleController::heightForHeader(TableView *, int section)
{
    // Every section except the header is preceded by a 10-high grey gap from viewForHeader.
    return section == HeaderSection ? 0 : kSectionGap;
}

QWidget *SocialCircleController::viewForHeader(TableView *, int section)
{
    if (section == HeaderSection)
        return nullptr;
    auto *gap = new QWidget;
    gap->setAutoFillBackground(true);
    QPalette palette = gap->palette();
    palette.setColor(QPalette::Window, kGapColor);
    gap->setPalette(palette);
    return gap;
}

void SocialCircleController::didSelectRow(TableView *, const IndexPath &indexPath)
{
    // Only pinned rows inside the list react to a tap.
    if (indexPath.section != PinnedSection || indexPath.row >= m_feed->pinnedDataArr().size())
        return;
    const PinnedItem item = m_feed->pinnedDataArr().at(indexPath.row);
    // A coming-soon item shows a toast. A web item opens only when it has a link. Any other type
    // does nothing.
    if (item.showType == int(PinnedShowType::PinnedShowComingSoon))
        OMGToast::showWithText(kComingSoonText);
    else if (item.showType == int(PinnedShowType::PinnedShowWebPage) && item.hasWebLink())
        pushPage(CirclePageFactory::browserPage(item.title, item.link));
}

void SocialCircleController::handlePushMessageVC()
{
    // The dot clears as soon as the messages page is pushed.
    if (m_headercell)
        m_headercell->setHasMessage(false);
    pushPage(CirclePageFactory::messagePage(0));
}

void SocialCircleController::handlePushMyHomePage(const IndexPath &indexPath)
{
    if (indexPath.section == HeaderSection) {
        // The header row opens the user's own home page, marked as own.
        pushPage(CirclePageFactory::homePage(ownUserId(), true));
        return;
    }
    // The row is checked against contentDataSource, the list the poster is read from.
    if (indexPath.section != MomentSection || indexPath.row < 0 || indexPath.row >= m_feed->contentDataSource().size())
        return;
    const qint64 poster = m_feed->contentDataSource().at(indexPath.row).posterQzUserId;
    // Compared as text with the stored own id. Poster 42 and a stored id of 42 open the page as
    // own.
    const bool own = QString::number(poster) == ownUserId();
    pushPage(CirclePageFactory::homePage(QString::number(poster), own));
}

void SocialCircleController::didLikeButtonClicked(QAbstractButton *button, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_feed->tableDataSource().size())
        return;
    // toggleLike updates the feed's list and returns the new state. The image and count are set
    // here directly, without a reload.
    const bool liked = m_feed->toggleLike(indexPath.row);
    if (auto *zan = qobject_cast<Button *>(button))
        zan->setBackgroundImage(liked ? SocialCircleCell::kLikedImage : SocialCircleCell::kNotLikedImage);
    // The shown count moves by one, never below 0 (the list keeps it).
    if (auto *cell = qobject_cast<SocialCircleCell *>(m_myTableView->cellForRow(indexPath)))
        cell->zanLabel()->setText(QString::number(m_feed->tableDataSource().at(indexPath.row).messageBody.favorCount));
}

void SocialCircleController::didCommentButtonClicked(QAbstractButton *, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_feed->tableDataSource().size())
        return;
    m_touchedIndexPath = indexPath;
    // The comment page gets the moment and the same feed object.
    pushPage(CirclePageFactory::commentPage(m_feed->tableDataSource().at(indexPath.row), 1, m_feed));
}

void SocialCircleController::didDeleteButtonClicked(QAbstractButton *, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_feed->contentDataSource().size())
        return;
    m_touchedIndexPath = indexPath;
    // The moment is named now: the rows may be rebuilt while the alert shows.
    const qint64 momentId = m_feed->contentDataSource().at(indexPath.row).posterMomentId;
    // The alert is kept in m_deleteAlert, and the feed is given the moment's id rather than its
    // row.
    m_deleteAlert = CirclePageFactory::deleteMomentAlert(m_feed, momentId);
}

void SocialCircleController::didAdminButtonClicked(QAbstractButton *, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_feed->contentDataSource().size())
        return;
    m_touchedIndexPath = indexPath;
    // Hides the moment by id at once, with no confirmation.
    m_feed->hideMoment(m_feed->contentDataSource().at(indexPath.row).posterMomentId);
}

void SocialCircleController::showImageViewWithImageViews(const QList<QWidget *> &imageViews, int byClickWhich)
{
    // No row sends this (the photo grid opens the photo browser itself); it
    // shows the pictures of `imageViews` in the pager over a black page.
    QStringList urls;
    for (QWidget *view : imageViews)
        if (auto *image = qobject_cast<URLImageView *>(view))
            urls << image->imageURL().toString();
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
    // A black page covers the whole page under the viewer, and the tab bar stays hidden while it
    // shows.
    auto *black = new QWidget(this);
    black->setGeometry(rect());
    black->setAutoFillBackground(true);
    black->setPalette(QPalette(Qt::black));
    black->show();
    // The tapped index is offset by the viewer's kClickBase.
    auto *viewer = new YMShowImageView(rect(), byClickWhich + YMShowImageView::kClickBase, urls, this);
    const QPointer<QWidget> blackView(black);
    // Guarded pointers let the close handler tell whether either view is already gone.
    const QPointer<QWidget> viewerView(viewer);
    viewer->show(this, [this, blackView, viewerView] {
        auto *blackFade = new QGraphicsOpacityEffect(blackView.data());
        auto *viewerFade = new QGraphicsOpacityEffect(viewerView.data());
        if (blackView)
            blackView->setGraphicsEffect(blackFade);
        if (viewerView)
            viewerView->setGraphicsEffect(viewerFade);
        // Opacity runs from 1 to 0 over 500 ms, linearly, on both views at once.
        Animator::animate(
            this, 1, 0, kViewerFadeMs, QEasingCurve::Linear,
            [blackView, viewerView](qreal alpha) {
                for (const QPointer<QWidget> &view : {blackView, viewerView})
                    if (view && view->graphicsEffect())
                        static_cast<QGraphicsOpacityEffect *>(view->graphicsEffect())->setOpacity(alpha);
            },
            [this, blackView, viewerView] {
                if (TabBarController *tabs = tabBarController())
                    tabs->tabBar()->show();
                // The tab bar returns first. The black page is deleted at once, which does nothing
                // if it is already gone, and the viewer is deleted later through the event loop.
                delete blackView.data();
                if (viewerView)
                    viewerView->deleteLater();
            });
    });
}
