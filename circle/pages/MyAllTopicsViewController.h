/*
 * Declares the user moment list page. It serves its own table privately, takes row button clicks
 * through the public SocialCircleCellDelegate interface, and needs the user ID set before the view
 * loads.
 */
#pragma once

#include "circle/pages/SocialCircleCell.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class PullToRefreshHeader;
class UserMoments;

// "话题": one user's newest 100 moments under the circle's banner, from one
// request on open and one per pull-down; rows act as in the feed (like,
// delete an own moment, hide for administrators, comments, home pages).
class MyAllTopicsViewController : public ViewController,
                                  private TableView::DataSource,
                                  private TableView::Delegate,
                                  public SocialCircleCellDelegate
{
    Q_OBJECT
public:
    // Section 0 holds only the banner cell, section 1 the moments.
    enum Section { HeaderSection = 0, MomentSection = 1 };
    static inline const QString kReuseIdentifier = QStringLiteral("reuseCircleCell");

    explicit MyAllTopicsViewController(QWidget *parent = nullptr);

    void setUserID(const QString &userId) { m_userID = userId; }
    QString userID() const { return m_userID; }

    TableView *myTableView() const { return m_myTableView; }
    // Null until viewDidLoad; the table and header are created there too.
    UserMoments *moments() const { return m_moments; }
    // Null when no delete alert is open, because the QPointer clears when the alert goes away.
    AlertView *deleteAlert() const { return m_deleteAlert; }

    // Each callback's index path is the one cellForRow last set on the cell that sent it.
    void showImageViewWithImageViews(const QList<QWidget *> &imageViews, int byClickWhich) override;
    void didCommentButtonClicked(QAbstractButton *button, const IndexPath &indexPath) override;
    void didLikeButtonClicked(QAbstractButton *button, const IndexPath &indexPath) override;
    void didDeleteButtonClicked(QAbstractButton *button, const IndexPath &indexPath) override;
    void didAdminButtonClicked(QAbstractButton *button, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    int numberOfSections(TableView *) override { return 2; }
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    // Zero keeps the two sections joined with no header gap.
    qreal heightForHeader(TableView *, int) override { return 0; }
    void handlePushMyHomePage(const IndexPath &indexPath);

    QString m_userID;
    UserMoments *m_moments = nullptr;
    TableView *m_myTableView = nullptr;
    PullToRefreshHeader *m_header = nullptr;
    // Guarded pointer: the alert may close and be destroyed without this page being told.
    QPointer<AlertView> m_deleteAlert;
};
