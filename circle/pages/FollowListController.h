/*
 * Declares the base for the fans and follows pages. Subclasses supply titles and a list kind,
 * while this class owns the FollowList, the table, and the user ID and flag that must be set
 * before the view loads.
 */
#pragma once

#include "circle/FollowList.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QJsonObject>
#include <QList>

// A list of a user's follow relations (fans or follows), loaded once; a
// row opens the listed user's home page.
class FollowListController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    explicit FollowListController(QWidget *parent = nullptr);

    void setUserID(const QString &userId) { m_userID = userId; }
    QString userID() const { return m_userID; }
    // Any nonzero value picks the own title; it is read only in viewDidLoad.
    void setIsMyFansPage(int own) { m_isMyFansPage = own; }
    int isMyFansPage() const { return m_isMyFansPage; }
    TableView *myTableView() const { return m_myTableView; }
    const QList<QJsonObject> &fansListArr() const { return m_followList.users(); }

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    // Subclass hooks, read once when the view loads.
    virtual QString ownTitle() const = 0;
    virtual QString otherTitle() const = 0;
    virtual FollowList::Kind listKind() const = 0;

private:
    QString m_userID;
    int m_isMyFansPage = 0;
    // Null until viewDidLoad builds the table.
    TableView *m_myTableView = nullptr;
    FollowList m_followList;
};
