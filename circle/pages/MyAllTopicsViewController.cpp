/*
 * Runs one user's moment list. viewDidLoad makes a UserMoments for the stored user ID and screen
 * width. It wires that object's signals to table reloads, row deletion, refresh end and toasts,
 * then starts the pull-to-refresh header. Section 0 is one banner cell and section 1 shows the
 * moments' table rows. The SocialCircleCell delegate callbacks turn clicks into likes, comments,
 * deletes, hides and home-page pushes, each checking the row first.
 */
#include "circle/pages/MyAllTopicsViewController.h"

#include "app/PreferenceKeys.h"
#include "circle/MomentTextFont.h"
#include "circle/UserMoments.h"
#include "circle/pages/CircleHeaderCell.h"
#include "circle/pages/CircleNavigationStyle.h"
#include "circle/pages/CirclePageFactory.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "service/ServiceRequest.h"
#include "ui/OMGToast.h"

#include <QLabel>

namespace {

// Height given to a moment row that the table asks about before the data has that row.
constexpr qreal kUnmeasuredRowHeight = 380;

} // namespace

MyAllTopicsViewController::MyAllTopicsViewController(QWidget *parent)
    : ViewController(parent)
{
}

void MyAllTopicsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("话题"));
    setBackgroundColor(Qt::white);
    CircleNavigationStyle::apply(this);
    // The user ID is copied into UserMoments only here, so setUserID after the view loads does not
    // change what is requested.
    m_moments = new UserMoments(MomentTextFont::widthMeasure(), this);
    m_moments->setUserID(m_userID);
    m_moments->setListWidth(Screen::width());
    connect(m_moments, &UserMoments::rowsChanged, this, [this] { m_myTableView->reloadData(); });
    connect(m_moments, &UserMoments::refreshEnded, this, [this] { m_header->endRefreshing(); });
    // A removed moment deletes just its own row instead of reloading the table.
    connect(m_moments, &UserMoments::momentRemoved, this,
            [this](int row) { m_myTableView->deleteRows({IndexPath{MomentSection, row}}); });
    connect(m_moments, &UserMoments::message, this, [](const QString &text) { OMGToast::showWithText(text); });

    m_myTableView = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain, this);
    m_myTableView->setSeparatorStyle(TableView::SeparatorNone);
    m_myTableView->setTableFooterView(new QWidget);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    m_header = new PullToRefreshHeader(m_myTableView, [this] { m_moments->requestData(); });
    // Starting the header makes the page's one first request.
    m_header->beginRefreshing();
}

int MyAllTopicsViewController::numberOfRows(TableView *, int section)
{
    // Any section other than the header counts moments; numberOfSections keeps that to one.
    return section == HeaderSection ? 1 : int(m_moments->tableDataSource().size());
}

qreal MyAllTopicsViewController::heightForRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.section == HeaderSection)
        return CircleHeaderCell::kHeight;
    if (indexPath.row >= m_moments->tableDataSource().size())
        return kUnmeasuredRowHeight;
    return SocialCircleCell::heightFor(m_moments->tableDataSource().at(indexPath.row));
}

TableViewCell *MyAllTopicsViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    if (indexPath.section == HeaderSection) {
        // Only the banner shows: the avatar, name and message button stay hidden.
        auto *header = new CircleHeaderCell;
        header->headerImageView()->hide();
        header->nameLabel()->hide();
        header->messageBtn()->hide();
        return header;
    }
    auto *cell = qobject_cast<SocialCircleCell *>(table->dequeueReusableCell(kReuseIdentifier));
    if (!cell) {
        cell = new SocialCircleCell(kReuseIdentifier);
        // Connected once per new cell; the path is looked up at tap time because a reused cell
        // changes rows.
        connect(cell, &SocialCircleCell::avatarTapped, this,
                [this, cell] { handlePushMyHomePage(m_myTableView->indexPathForCell(cell)); });
    }
    // Set on every fill, reused or not: the click callbacks hand this index path back, so it must
    // be the cell's current row.
    cell->setDelegate(this);
    cell->setIndexpath(indexPath);
    if (indexPath.row < m_moments->tableDataSource().size())
        cell->setYMViewWith(m_moments->tableDataSource().at(indexPath.row));
    return cell;
}

void MyAllTopicsViewController::handlePushMyHomePage(const IndexPath &indexPath)
{
    // An invalid path from a cell that left the table fails the section check; the bounds use the
    // content list, which holds the poster IDs.
    if (indexPath.section != MomentSection || indexPath.row < 0 || indexPath.row >= m_moments->contentDataSource().size())
        return;
    const qint64 poster = m_moments->contentDataSource().at(indexPath.row).posterQzUserId;
    pushPage(CirclePageFactory::homePage(QString::number(poster), poster == ServiceRequest::userId()));
}

void MyAllTopicsViewController::didLikeButtonClicked(QAbstractButton *button, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_moments->tableDataSource().size())
        return;
    // toggleLike returns the new state, which picks the button image. The count label is rewritten
    // from favorCount after the toggle, and only for a visible cell.
    const bool liked = m_moments->toggleLike(indexPath.row);
    if (auto *zan = qobject_cast<Button *>(button))
        zan->setBackgroundImage(liked ? SocialCircleCell::kLikedImage : SocialCircleCell::kNotLikedImage);
    if (auto *cell = qobject_cast<SocialCircleCell *>(m_myTableView->cellForRow(indexPath)))
        cell->zanLabel()->setText(QString::number(m_moments->tableDataSource().at(indexPath.row).messageBody.favorCount));
}

void MyAllTopicsViewController::didCommentButtonClicked(QAbstractButton *, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_moments->tableDataSource().size())
        return;
    pushPage(CirclePageFactory::commentPage(m_moments->tableDataSource().at(indexPath.row), 1, m_moments));
}

void MyAllTopicsViewController::didDeleteButtonClicked(QAbstractButton *, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_moments->contentDataSource().size())
        return;
    // The moment is named now: the rows may be rebuilt while the alert shows.
    const qint64 momentId = m_moments->contentDataSource().at(indexPath.row).posterMomentId;
    // The QPointer clears itself when the alert is destroyed, so deleteAlert() never returns a
    // dangling pointer.
    m_deleteAlert = CirclePageFactory::deleteMomentAlert(m_moments, momentId);
}

void MyAllTopicsViewController::didAdminButtonClicked(QAbstractButton *, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_moments->contentDataSource().size())
        return;
    // Hides by moment ID rather than by row, like delete.
    m_moments->hideMoment(m_moments->contentDataSource().at(indexPath.row).posterMomentId);
}

void MyAllTopicsViewController::showImageViewWithImageViews(const QList<QWidget *> &, int)
{
    // No row sends this: the photo grid opens the photo browser itself.
}
