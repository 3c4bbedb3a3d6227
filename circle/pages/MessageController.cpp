/*
 * Drives the reply-notice page. ReplyNotices holds the list and makes the requests, and this
 * controller reloads the table when the list changes. A tap on a cell's quoted box asks for that
 * moment; the found or missing answer arrives by signal. A found moment opens a CommentController,
 * and momentDetailAnswered reports the outcome either way.
 */
#include "circle/pages/MessageController.h"

#include "circle/MomentTextFont.h"
#include "circle/pages/CircleNavigationStyle.h"
#include "circle/pages/CommentController.h"
#include "circle/pages/MessageCell.h"
#include "platform/ui/Screen.h"
#include "service/ServiceRequest.h"

MessageController::MessageController(QWidget *parent)
    : ViewController(parent)
    , m_notices(new ReplyNotices(this))
{
    connect(m_notices, &ReplyNotices::noticesChanged, this, [this] {
        // Notices can change before viewDidLoad builds the table, since loading starts just before
        // it.
        if (m_table)
            m_table->reloadData();
    });
    connect(m_notices, &ReplyNotices::momentFound, this, &MessageController::openComments);
    connect(m_notices, &ReplyNotices::momentMissing, this,
            [this](qint64 momentId) { emit momentDetailAnswered(momentId, false); });
}

const QList<MyMessageData> &MessageController::messageDataArr() const
{
    return m_notices->notices();
}

void MessageController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    // Only kind 0 is the received list; it always uses the own user ID and overwrites any set one.
    const bool sent = m_comeInFlag != ReplyListReceived;
    if (!sent)
        m_userID = QString::number(ServiceRequest::userId());
    setTitle(sent ? QStringLiteral("回复") : QStringLiteral("我的消息"));
    m_notices->load(sent, m_userID);
    m_table = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain, this);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setTableFooterView(new QWidget);
}

void MessageController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    CircleNavigationStyle::apply(this);
}

qreal MessageController::heightForRow(TableView *, const IndexPath &) { return MessageCell::kRowHeight; }

TableViewCell *MessageController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = static_cast<MessageCell *>(table->dequeueReusableCell(MessageCell::kReuseIdentifier));
    if (!cell) {
        cell = new MessageCell;
        // Connected once per new cell; the index path is looked up at tap time because a reused
        // cell moves between rows.
        connect(cell, &MessageCell::replyLabelTapped, this,
                [this, cell] { handlePushMomentDetail(m_table->indexPathForCell(cell)); });
    }
    cell->configureCellWithMessageData(messageDataArr().at(indexPath.row));
    return cell;
}

void MessageController::handlePushMomentDetail(const IndexPath &indexPath)
{
    // A cell no longer in the table gives an invalid path, and the list may have shrunk since the
    // cell was filled.
    if (!indexPath.isValid() || indexPath.row >= messageDataArr().size())
        return;
    const std::optional<qint64> momentId = messageDataArr().at(indexPath.row).momentsId;
    // A notice with no moment ID opens nothing and emits nothing.
    if (momentId)
        requestMometnDetailWithMomentID(*momentId);
}

void MessageController::requestMometnDetailWithMomentID(qint64 momentId)
{
    m_notices->requestMomentDetail(momentId);
}

void MessageController::openComments(qint64 momentId, const WFMessageBody &moment)
{
    YMTextData layout;
    layout.setMessageBody(moment);
    // The comment page gets a layout whose text height is measured at the page width minus 80,
    // with the image height computed after it.
    layout.setShuoshuoHeight(layout.calculateShuoshuoHeightWithWidth(width() - 80, false, MomentTextFont::widthMeasure()));
    layout.calculateShowImageHeight();
    auto *comments = new CommentController;
    comments->setTextData(layout);
    comments->setFlag(0);
    pushPage(comments);
    emit momentDetailAnswered(momentId, true);
}
