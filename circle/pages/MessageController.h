#pragma once

#include "circle/MyMessageData.h"
#include "circle/ReplyNotices.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The reply notices: "我的消息" (kind 0, what others wrote to the own user)
// or "回复" (any other kind, what `userID` wrote). A tap on a row's quoted
// box opens that moment's comments; a moment that is gone opens nothing.
class MessageController : public ViewController, private TableView::DataSource, private TableView::Delegate
{
    Q_OBJECT
public:
    enum ReplyListKind { ReplyListReceived = 0, ReplyListSent = 1 };

    explicit MessageController(QWidget *parent = nullptr);

    void setComeInFlag(int flag) { m_comeInFlag = flag; }
    int comeInFlag() const { return m_comeInFlag; }
    void setUserID(const QString &userId) { m_userID = userId; }
    QString userID() const { return m_userID; }

    TableView *myTableView() const { return m_table; }
    const QList<MyMessageData> &messageDataArr() const;

    void requestMometnDetailWithMomentID(qint64 momentId);

signals:
    // A moment request ended; `opened` says whether its comment page opened.
    void momentDetailAnswered(qint64 momentId, bool opened);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfRows(TableView *, int) override { return int(messageDataArr().size()); }
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *, const IndexPath &) override;
    void handlePushMomentDetail(const IndexPath &indexPath);
    void openComments(qint64 momentId, const WFMessageBody &moment);

    int m_comeInFlag = ReplyListReceived;
    QString m_userID;
    TableView *m_table = nullptr;
    ReplyNotices *m_notices;
};
