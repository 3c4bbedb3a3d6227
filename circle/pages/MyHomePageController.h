#pragma once

#include "circle/PersonInfoData.h"
#include "circle/UserHomeData.h"
#include "circle/pages/MyHomePageHeaderCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <optional>

// A user's home page ("我的主页" for the own user, else "TA的主页"): the
// header with counts and album, four profile rows and the latest moment and
// reply. The own page opens the profile editor from its header button and
// keeps the signature and hobbies texts the service returned; another
// user's page follows and unfollows that user.
class MyHomePageController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    explicit MyHomePageController(QWidget *parent = nullptr);
    ~MyHomePageController() override;

    void setUserID(const QString &userId);
    QString userID() const { return m_userID; }
    void setIsMyHomePage(bool own);
    bool isMyHomePage() const { return m_isMyHomePage; }
    const std::optional<PersonInfoData> &personInfo() const;
    TableView *tableView() const { return m_tableView; }
    MyHomePageHeaderCell *headerCell() const { return m_headerCell; }

    void handleEditMyInfo();
    void handlePushMyFans();
    void handlePushMyFocus();

    int numberOfSections(TableView *) override { return 3; }
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    QWidget *viewForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void reloadRows();
    // A follow or unfollow the host took: the toast and the button's picture.
    void showFollowed(bool followed);
    TableViewCell *headerRow();
    TableViewCell *profileRow(int row);
    TableViewCell *latestMomentRow();
    TableViewCell *latestReplyRow();

    QString m_userID;
    bool m_isMyHomePage = false;
    UserHomeData *m_data;
    TableView *m_tableView = nullptr;
    QPointer<MyHomePageHeaderCell> m_headerCell;
};
