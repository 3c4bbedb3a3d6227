/*
 * Declares the profile page, which acts as its own table's data source and delegate; the accessors
 * and the static detailText let other code reach the table, the avatar view, the upload and the
 * row texts.
 */
#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>

class AlertView;
class AvatarSourceSheet;
class AvatarUpload;
#include "platform/ui/URLImageView.h"

// The profile page: avatar, nickname, gender, height, weight and region,
// each opening its editor, and the logout.
class MyDetailViewController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    explicit MyDetailViewController(QWidget *parent = nullptr);

    TableView *myTableView() const { return m_tableView; }
    // May be null: the QPointer clears itself when the avatar view is destroyed, and it is unset
    // until the avatar row is first built.
    URLImageView *headerImgView() const { return m_headerImgView; }
    AvatarUpload *avatarUpload() const { return m_avatarUpload; }
    // The detail text of a row of the first section.
    static QString detailText(int row);
    // Returns the alert it shows, whose handler starts the logout on any button other than index
    // 0.
    AlertView *showCustomAlertView();

    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initTableView();
    TableViewCell *profileCell(int row);
    void addHint(TableViewCell *cell);

    TableView *m_tableView = nullptr;
    QStringList m_titleArr;
    // Repointed on every reload of the avatar row; the stored signal handler checks it for null.
    QPointer<URLImageView> m_headerImgView;
    // Created in viewDidLoad and null before it; the sheet created after it uses the same
    // instance.
    AvatarUpload *m_avatarUpload = nullptr;
    AvatarSourceSheet *m_avatarSheet = nullptr;
};
