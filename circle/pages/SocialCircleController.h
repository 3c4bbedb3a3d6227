#pragma once

#include "circle/pages/SocialCircleCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include "platform/ui/AlertView.h"
class Button;
class CircleFeed;
#include "circle/pages/CircleHeaderCell.h"
class PullToRefreshHeader;
class PullUpRefreshFooter;

// The Circle tab's root page: a header row with the own avatar and the
// message button, the pinned items, and the moments feed (the cache at
// once, newer moments on a pull down, older ones on a pull up), with the
// floating publish button. The moments and their requests are CircleFeed's;
// the page renders its rows and forwards the taps.
class SocialCircleController : public ViewController,
                               public TableView::DataSource,
                               public TableView::Delegate,
                               public SocialCircleCellDelegate
{
    Q_OBJECT
public:
    enum Section { HeaderSection, PinnedSection, MomentSection };
    static constexpr qreal kUnmeasuredRowHeight = 380;
    static constexpr int kPublishSide = 50;
    static inline const QString kReuseIdentifier = QStringLiteral("reuseCircleCell");
    static inline const QString kComingSoonText = QStringLiteral("该功能正在开发中");

    explicit SocialCircleController(QWidget *parent = nullptr);

    CircleFeed *feed() const { return m_feed; }
    TableView *myTableView() const { return m_myTableView; }
    PullToRefreshHeader *refreshHeader() const { return m_header; }
    PullUpRefreshFooter *refreshFooter() const { return m_footer; }
    Button *publishButton() const { return m_publishBtn; }
    CircleHeaderCell *headercell() const { return m_headercell; }
    IndexPath touchedIndexPath() const { return m_touchedIndexPath; }
    // The delete confirmation while it shows.
    AlertView *deleteAlert() const { return m_deleteAlert; }

    // TableView::DataSource
    int numberOfSections(TableView *) override { return 3; }
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    // TableView::Delegate
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    QWidget *viewForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;
    // SocialCircleCellDelegate
    void showImageViewWithImageViews(const QList<QWidget *> &imageViews, int byClickWhich) override;
    void didCommentButtonClicked(QAbstractButton *button, const IndexPath &indexPath) override;
    void didLikeButtonClicked(QAbstractButton *button, const IndexPath &indexPath) override;
    void didDeleteButtonClicked(QAbstractButton *button, const IndexPath &indexPath) override;
    void didAdminButtonClicked(QAbstractButton *button, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void styleNavigationBar();
    void initTableView();
    void initPublishButton();
    CircleHeaderCell *makeHeaderCell();
    TableViewCell *makeMomentCell(const IndexPath &indexPath);
    void handlePushMessageVC();
    void handlePushMyHomePage(const IndexPath &indexPath);

    CircleFeed *m_feed;
    TableView *m_myTableView = nullptr;
    PullToRefreshHeader *m_header = nullptr;
    PullUpRefreshFooter *m_footer = nullptr;
    Button *m_publishBtn = nullptr;
    QPointer<CircleHeaderCell> m_headercell;
    // A rebuild of the header row came while a finger was down on it.
    bool m_headerRebuildOwed = false;
    QPointer<AlertView> m_deleteAlert;
    IndexPath m_touchedIndexPath;
};
