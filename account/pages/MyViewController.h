#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QStringList>

class AlertView;
class NewHeaderCell;

// The My tab's root page: the profile header, the relatives (and, for the
// VT9 band, the transit card), the rows of the current wearable, and the
// shop and about rows. The rows follow the current device's model code and
// are rebuilt every time the page is about to be shown.
class MyViewController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    explicit MyViewController(QWidget *parent = nullptr);

    TableView *myTableView() const { return m_tableView; }
    QStringList firstTitleArr() const { return m_firstTitleArr; }
    QStringList titleArr() const { return m_titleArr; }
    QStringList buttomTitleArr() const { return m_buttomTitleArr; }

    // The detail text of a device row (section 2) for the stored device.
    QString deviceDetail(int row) const;
    // Network and sync tests in front of the transit card.
    static bool checkNetworkState();

    void handlePersonInfoBtn();
    // The logout confirmation; any button but the first logs out.
    AlertView *handleLoginOut();
    // The QQ-health switch: on starts the QQ authorisation, off stores
    // `syncQQOpend` = 0; without the QQ app an alert says so.
    void switchAction(bool on);
    // The update check: when due, asks the update host for a newer version;
    // an offer keeps its address in `versionurl`, the check's start under
    // `checkupdate`, and shows the update alert. Nothing starts it yet.
    void checkappnewversion();
    AlertView *showCustomAlertView();
    QString versionurl() const { return m_versionurl; }
    void handleNavigationDayRank();
    void handleNavigaionMyFriends();

    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initTableView();
    void rebuildTitles();
    void styleNavigationBar();
    NewHeaderCell *headerCell();
    void openTrafficCard();
    void openDeviceRow(int row);
    void pushWebPage(int flag);
    static QString modelCode();
    // The row's index in the eight-row list of the VT9 family.
    int fullDeviceRow(int row) const;
    void showQQAuthorization(bool succeeded);

    TableView *m_tableView = nullptr;
    QStringList m_firstTitleArr;
    QStringList m_titleArr;
    QStringList m_buttomTitleArr;
    QString m_versionurl;
};
