/*
 * The comment page of one moment: the moment on top, its comments below, and a reply bar at the
 * bottom. CommentThread holds the replies and does the loading and sending. This page turns the
 * thread's signals into table reloads, refresh ends, a HUD, and its own commentCountChanged and
 * commentSent signals. setTextData must come before the page loads, because it tells the thread
 * which moment to fetch. A comment's reply button switches the bar to answering that comment until
 * another tap on the table switches it back.
 */
#include "circle/pages/CommentController.h"

#include "app/PageRouteNames.h"
#include "circle/pages/CircleNavigationStyle.h"
#include "circle/pages/CommentCell.h"
#include "circle/pages/SocialCircleCell.h"
#include "circle/pages/YMReplyInputView.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr int kBarHeight = YMReplyInputView::kOneLineHeight;

} // namespace

CommentController::CommentController(QWidget *parent)
    : ViewController(parent)
    , m_thread(new CommentThread(this))
{
    // The pull-to-refresh spinner stops after each load, whatever its result.
    connect(m_thread, &CommentThread::loadEnded, this, &CommentController::endRefreshing);
    connect(m_thread, &CommentThread::repliesChanged, this, [this] {
        // Replies can arrive before viewDidLoad has made the table; in that case there is nothing
        // to reload.
        if (m_table)
            m_table->reloadData();
    });
    connect(m_thread, &CommentThread::commentCountChanged, this, [this](qint64 momentId, qint64 count) {
        // Keeps the page's copy of the moment in step with the thread, then passes the count on
        // for the list that opened the page.
        m_textData.messageBody.commentCount = count;
        emit commentCountChanged(momentId, count);
    });
    connect(m_thread, &CommentThread::commentSent, this, &CommentController::sendEnded);
}

void CommentController::setTextData(const YMTextData &textData)
{
    m_textData = textData;
    const WFMessageBody &moment = m_textData.messageBody;
    // The thread starts from the comment count the moment already carries.
    m_thread->setMoment(moment.posterMomentId, moment.posterQzUserId, moment.commentCount);
}

const QList<ReplyInfoData> &CommentController::replies() const
{
    return m_thread->replies();
}

void CommentController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Loading starts before the table exists, which is why the repliesChanged handler checks for
    // it.
    requestReplyData();
    setBackgroundColor(Qt::white);
    m_table = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain, this);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setSeparatorStyle(TableView::SeparatorNone);
    m_table->setTableFooterView(new QWidget);
    // Any tap on the table ends a reply, wherever inside the table it lands
    // (the moment's text and pictures keep their presses), unless it opens a
    // home page or chooses the comment to reply to.
    new TapRecognizer(m_table, [this](const QPoint &point) {
        // A hit on an avatar or a reply button is left to that view's own handler; ending the
        // reply here would undo what a reply button starts.
        if (!hitsReplyButtonOrAvatar(point))
            disappearKeyBoard();
    });
    // Pulling reloads the replies, and endRefreshing stops the header once loadEnded arrives.
    new PullToRefreshHeader(m_table, [this] { requestReplyData(); });
    // The reply bar is made only once, even if viewDidLoad runs again.
    if (!m_replyView) {
        // The bar starts one line high at the bottom. viewWillAppear places it again each time the
        // page shows.
        m_replyView = new YMReplyInputView(QRect(0, height() - kBarHeight, Screen::width(), kBarHeight), m_table, this);
        connect(m_replyView, &YMReplyInputView::YMReplyInputWithReply, this,
                [this](const QString &reply) { YMReplyInputWithReply(reply); });
        m_replyView->raise();
    }
}

void CommentController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The look is reapplied on every appearance because the navigation bar is shared with the
    // other pages on the stack.
    CircleNavigationStyle::apply(this);
    // The bar's place, raised by what the keyboard holds it up.
    m_replyView->setGeometry(0, height() - m_replyView->height() - m_replyView->keyboardLift(), Screen::width(),
                             m_replyView->height());
}

void CommentController::requestReplyData()
{
    m_thread->requestReplyData();
}

void CommentController::endRefreshing()
{
    // Does nothing when there is no table or no header yet. findChild searches all of the table's
    // descendants.
    if (RefreshComponent *header = m_table ? m_table->findChild<PullToRefreshHeader *>() : nullptr)
        header->endRefreshing();
}

// Section 0 holds the moment; any other section counts the replies.
int CommentController::numberOfRows(TableView *, int section) { return section == 0 ? 1 : int(replies().size()); }

qreal CommentController::heightForRow(TableView *, const IndexPath &indexPath)
{
    // The moment row's height is its pictures, plus its text, plus kMomentRowExtra, all taken from
    // the text data.
    if (indexPath.section == 0)
        return m_textData.showImageHeight + m_textData.shuoshuoHeight + kMomentRowExtra;
    return CommentCell::kRowHeight;
}

TableViewCell *CommentController::momentRow()
{
    // The moment alone, without its buttons, made anew for each ask.
    auto *cell = new SocialCircleCell;
    cell->setActionsHidden(true);
    cell->setYMViewWith(m_textData);
    cell->setBackgroundColor(Qt::white);
    return cell;
}

TableViewCell *CommentController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return momentRow();
    // The cast assumes this identifier only ever holds CommentCells.
    auto *cell = static_cast<CommentCell *>(table->dequeueReusableCell(CommentCell::kReuseIdentifier));
    // Signals are wired only when a cell is made, so a reused cell keeps its single set of
    // connections.
    if (!cell) {
        cell = new CommentCell;
        connect(cell, &CommentCell::didReplyButtonClicked, this, &CommentController::didReplyButtonClicked);
        connect(cell, &CommentCell::avatarTapped, this, &CommentController::handleHeaderImageTap);
    }
    // The index path is set on each use so that a reused cell's taps report this row.
    cell->setIndexpath(indexPath);
    // at(row) needs row < replies().size(), which numberOfRows keeps for section 1.
    cell->configureCellWithReplyData(replies().at(indexPath.row));
    return cell;
}

void CommentController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // The tap itself ends a reply through the table's tap recogniser.
    table->deselectRow(indexPath);
}

bool CommentController::hitsReplyButtonOrAvatar(const QPoint &point) const
{
    // childAt gives the deepest visible child under the point, in the table's coordinates.
    QWidget *hit = m_table->childAt(point);
    const auto within = [hit](const QWidget *view) { return view && (view == hit || view->isAncestorOf(hit)); };
    // Walks up from the hit to the first cell, and the type of that cell decides. For example, a
    // tap on a reply icon reaches its CommentCell, and within() is true for the button.
    for (QWidget *view = hit; view && view != m_table; view = view->parentWidget()) {
        if (auto *cell = qobject_cast<CommentCell *>(view))
            return within(cell->avatarView()) || within(cell->replyButton());
        if (auto *cell = qobject_cast<SocialCircleCell *>(view))
            return within(cell->userHeaderImage());
    }
    // Hits outside any cell, such as empty table area, end the reply.
    return false;
}

void CommentController::didReplyButtonClicked(const IndexPath &indexPath)
{
    // Index paths that no longer match a comment are ignored, for example row 5 after the list
    // shrank to 3.
    if (indexPath.section != 1 || indexPath.row < 0 || indexPath.row >= replies().size())
        return;
    m_replyMode = true;
    // The chosen comment is copied, so a later reload of the replies does not change the target.
    m_replyTarget = replies().at(indexPath.row);
    m_replyView->lblPlaceholder()->setText(QStringLiteral("回复%1:").arg(m_replyTarget->fromNickname));
    m_replyView->showCommentView();
}

void CommentController::disappearKeyBoard()
{
    m_replyMode = false;
    // Switches back to commenting on the moment itself.
    m_replyView->lblPlaceholder()->setText(QStringLiteral("评论..."));
    m_replyView->disappear();
}

// The signal's string is ignored and the bar's current text is sent. The blocking HUD shows only
// when send returns true, and sendEnded dismisses it or replaces it.
void CommentController::YMReplyInputWithReply(const QString &)
{
    // A reply goes to the chosen comment until the table is tapped.
    if (m_thread->send(m_replyView->text(), m_replyMode ? m_replyTarget : std::nullopt))
        ProgressHUD::showWithStatus(kSendingText, ProgressHUD::Blocking);
}

void CommentController::sendEnded(const WriteOutcome &outcome)
{
    // A send that was not taken says why: refused, not delivered, or not known.
    const bool accepted = outcome.kind == WriteOutcome::Kind::Accepted;
    // An accepted send dismisses the HUD. Any other kind replaces it with the outcome's text for a
    // comment.
    if (accepted)
        ProgressHUD::dismiss();
    else
        ProgressHUD::showErrorWithStatus(outcome.text(WriteOutcome::Subject::Comment));
    // A text that was not taken stays in the bar.
    if (accepted)
        m_replyView->setText(QString());
    // Emitted on every outcome, with whether the comment was accepted.
    emit commentSent(accepted);
}

void CommentController::handleHeaderImageTap(const IndexPath &indexPath)
{
    // Applies the same bounds check as the reply button.
    if (indexPath.section != 1 || indexPath.row < 0 || indexPath.row >= replies().size())
        return;
    // A missing author id becomes 0, and that value is still pushed as the string "0".
    const qint64 author = replies().at(indexPath.row).fromQzUserId.value_or(0);
    // Opens the author's home page through the route table, passing the id as a decimal string.
    PageRoutes::shared().push(this, PageRouteNames::UserHomePage, {{QStringLiteral("userId"), QString::number(author)}});
}
