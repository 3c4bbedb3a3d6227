#include "circle/pages/MessageController.h"

#include "circle/CircleRequests.h"
#include "circle/MomentRecord.h"
#include "circle/MomentTextFont.h"
#include "circle/MomentsReply.h"
#include "circle/pages/CircleNavigationStyle.h"
#include "circle/pages/CommentController.h"
#include "circle/pages/MessageCell.h"
#include "platform/core/Clock.h"
#include "platform/ui/Screen.h"
#include "service/ServiceRequest.h"

#include <QJsonArray>

MessageController::MessageController(QWidget *parent)
    : ViewController(parent)
{
}

void MessageController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    const bool sent = m_comeInFlag != ReplyListReceived;
    if (!sent)
        m_userID = QString::number(ServiceRequest::userId());
    setTitle(sent ? QStringLiteral("回复") : QStringLiteral("我的消息"));
    ServiceRequest::send(CircleRequests::replyNotices(sent, m_userID, Clock::nowMs()), this,
                         [this](const HttpResult &reply) {
                             if (!reply.ok())
                                 return;
                             QList<MyMessageData> notices;
                             if (MomentsReply::judge(reply) == MomentsReply::Outcome::Ok) {
                                 for (const QJsonValue &item : reply.json.value(QStringLiteral("data")).toArray())
                                     notices.append(MyMessageData::initWithDic(item.toObject()));
                             }
                             m_messages = notices;
                             m_table->reloadData();
                         });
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
        connect(cell, &MessageCell::replyLabelTapped, this,
                [this, cell] { handlePushMomentDetail(m_table->indexPathForCell(cell)); });
    }
    cell->configureCellWithMessageData(m_messages.at(indexPath.row));
    return cell;
}

void MessageController::handlePushMomentDetail(const IndexPath &indexPath)
{
    if (!indexPath.isValid() || indexPath.row >= m_messages.size())
        return;
    const std::optional<qint64> momentId = m_messages.at(indexPath.row).momentsId;
    if (momentId)
        requestMometnDetailWithMomentID(*momentId);
}

void MessageController::requestMometnDetailWithMomentID(qint64 momentId)
{
    // Only the latest tap opens a page.
    const int generation = ++m_detailGeneration;
    ServiceRequest::send(CircleRequests::getMomentDetail(momentId), this, [this, generation, momentId](const HttpResult &reply) {
        if (generation != m_detailGeneration)
            return;
        const QList<WFMessageBody> moments = MomentsReply::judge(reply) == MomentsReply::Outcome::Ok
            ? MomentRecord::toMessageBodies(reply.json.value(QStringLiteral("moments")).toArray())
            : QList<WFMessageBody>();
        if (moments.isEmpty()) {
            emit momentDetailAnswered(momentId, false);
            return;
        }
        YMTextData layout;
        layout.setMessageBody(moments.first());
        layout.setShuoshuoHeight(
            layout.calculateShuoshuoHeightWithWidth(width() - 80, false, MomentTextFont::widthMeasure()));
        layout.calculateShowImageHeight();
        auto *comments = new CommentController;
        comments->setTextData(layout);
        comments->setFlag(0);
        pushPage(comments);
        emit momentDetailAnswered(momentId, true);
    });
}
