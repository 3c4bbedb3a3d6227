#pragma once

#include "circle/RelativeMessages.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QJsonObject>
#include <QList>

// "消息": care messages and relative requests, newest (the reply's last)
// first. A pending request is approved or rejected in its row, after which
// the list loads again; a care message answers with "关爱Ta".
class RelativeFriendsMessageController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    enum RelativeMessageType { Care = 0, Request = 1, Approved = 2, Rejected = 3, ApprovedAlt = 5 };

    explicit RelativeFriendsMessageController(QWidget *parent = nullptr);

    const QList<QJsonObject> &relativeMessageArr() const { return m_relativeMessages.messages(); }
    TableView *myTableView() const { return m_myTableView; }
    // The status an answered row shows; empty for a kind the app does not know.
    static QString statusText(int messageType);

    void handlecareHimBtn(qint64 userId);
    void handleAgree(qint64 userId);
    void handleReject(qint64 userId);

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    static int typeOf(const QJsonObject &record);

    RelativeMessages m_relativeMessages;
    TableView *m_myTableView = nullptr;
};
