#pragma once

#include "circle/RelativeList.h"
#include "circle/pages/BlurredMenuPanel.h"
#include "circle/pages/HasNoFriendsView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <optional>

// The relatives list ("我的亲友"): one row per relative with today's steps;
// a row opens the relative's detail page. The bar button's menu scans a
// relative's card, shows the own card and opens the relative messages; its
// picture tells whether unread messages exist. Refreshed on each appearance.
class MyFriendsViewController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    static inline const QString NoCodeText = QStringLiteral("请选择含有二维码的图片");

    explicit MyFriendsViewController(QWidget *parent = nullptr);

    const QList<QJsonObject> &myRelativeFriendsArr() const { return m_relativeList.relatives(); }
    TableView *myTableView() const { return m_myTableView; }
    Button *messageBtn() const { return m_messageBtn; }
    HasNoFriendsView *noFriendsVeiw() const { return m_noFriendsVeiw; }
    BlurredMenuPanel *menu() const { return m_effectview; }
    // Whether unread messages exist, once getunread has answered.
    std::optional<bool> hasUnread() const { return m_relativeList.hasUnread(); }

    void handleNavigaionRightItem();
    void handleNavigaionCancel();
    void handleAddFriendsBtn();
    void handleMycodeBtn();
    void handlePushMessageViewController();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void customNavigationItem();
    void initSubViews();
    void showUnread(bool unread);
    void showRelatives(bool accepted);
    void createNoFriendsView();
    void removeMenu();
    void scanned(int outcome, const QString &text);

    RelativeList m_relativeList;
    TableView *m_myTableView = nullptr;
    QPointer<Button> m_messageBtn;
    QPointer<HasNoFriendsView> m_noFriendsVeiw;
    QPointer<BlurredMenuPanel> m_effectview;
};
