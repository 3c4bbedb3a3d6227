#include "circle/QrCodeReader.h"
#include "circle/pages/CheckResultViewController.h"
#include "circle/pages/FansListCell.h"
#include "circle/pages/MyCodeViewController.h"
#include "circle/pages/MyFriendsViewController.h"
#include "platform/core/Sandbox.h"
#include "service/ServiceRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/InjectedPhotoPicker.h"
#include "sim/servicehost/SimRelativeEndpoints.h"
#include "tests/circle/pages/PeoplePagesFixture.h"
#include "tests/support/OutsideServiceFakes.h"

#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>

namespace {

class QrScan : public PeoplePagesFixture
{
protected:
    // The card picture of another user, as the host's demo writes it.
    QImage cardOf(qint64 userId)
    {
        const QString path = dir.filePath(QStringLiteral("card.png"));
        EXPECT_TRUE(SimRelativeEndpoints::writeCard(userId, path));
        return QImage(path);
    }
    InjectedPhotoPicker *pickerWith(const QImage &picture)
    {
        auto *picker = new InjectedPhotoPicker({picture});
        PhotoPicker::setShared(std::unique_ptr<PhotoPicker>(picker));
        return picker;
    }
    CheckResultViewController *resultPage() { return qobject_cast<CheckResultViewController *>(top()); }

    QTemporaryDir dir;
};

TEST_F(QrScan, TheOwnCardCarriesTheOwnIdAndSharesItsPicture)
{
    OutsideServiceFakes fakes;
    auto *page = push(new MyCodeViewController);
    const QJsonObject payload = QJsonDocument::fromJson(page->payload()).object();
    EXPECT_EQ(payload.value("uid"), QString::number(ownId));
    const auto read = QrCodeReader::decode(page->codeImageView()->pixmap().toImage());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toUtf8(), page->payload());

    QStringList tips;
    fakes.share->setStatusTipShower([&tips](const QString &tip) { tips << tip; });
    tap(page->shareButton());
    EXPECT_EQ(fakes.share->calls, QStringList{"share friend"});
    EXPECT_EQ(tips, QStringList{"分享成功"}) << "the sharing client's status tip";
    ASSERT_EQ(fakes.share->shared.size(), 1);
    EXPECT_EQ(fakes.share->shared.first().title, "迅鹿运动");
    EXPECT_EQ(fakes.share->shared.first().imagePath, MyCodeViewController::sharedCardPath());
    const QImage shared(MyCodeViewController::sharedCardPath());
    EXPECT_EQ(shared.size(), page->backView()->size() * shared.devicePixelRatio());
    EXPECT_TRUE(QrCodeReader::decode(shared)) << "the shared card still reads";
}

TEST_F(QrScan, ScanningAnotherUsersCardAsksThemToBecomeARelative)
{
    const qint64 other = host.state().accounts.create("13900000001", "secret1", "阿杰").userId;
    pickerWith(cardOf(other));
    auto *list = push(new MyFriendsViewController);
    list->handleAddFriendsBtn();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return resultPage() != nullptr; }));
    CheckResultViewController *page = resultPage();
    ASSERT_TRUE(waitForRequests("relative.do", "getuserinfo"));
    const SimRequest info = last("relative.do", "getuserinfo");
    EXPECT_EQ(info.param("qzuserid"), QString::number(other));
    EXPECT_EQ(info.param("touserid"), QString::number(ownId));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return page->checkResultDic().has_value(); }));
    TestEnvironment::processEvents();
    auto *row = qobject_cast<FansListCell *>(cells(page->myTableView()).value(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLabel()->text(), "阿杰");

    tap(page->addButton());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return top() == list; })) << "a sent request returns to the list";
    const SimRequest add = last("relative.do", "addrelative");
    EXPECT_EQ(add.param("qzuserid"), QString::number(ownId));
    EXPECT_EQ(add.json().keys(), (QStringList{"signtext", "uid"}));
    EXPECT_TRUE(toasts().contains("添加申请已发送"));

    // Once they approved, the same card is refused with 8 and the page stays.
    host.state().relations.answer(other, ownId, true, 0);
    auto *again = push(new CheckResultViewController);
    again->setCodeString(QrCodeReader::decode(cardOf(other)).value());
    again->loadViewIfNeeded();
    ToastsOnScreen::clear(window);
    tap(again->addButton());
    ASSERT_TRUE(waitForRequests("relative.do", "addrelative", 2));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return toasts().contains("他已经是你的亲友了"); }));
    EXPECT_EQ(top(), again);
}

TEST_F(QrScan, APictureWithoutACodeGetsTheAlertAndNoPage)
{
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    pickerWith(blank);
    auto *list = push(new MyFriendsViewController);
    list->handleAddFriendsBtn();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !window->findChildren<AlertView *>().isEmpty(); }));
    EXPECT_EQ(window->findChildren<AlertView *>().first()->message(), MyFriendsViewController::NoCodeText);
    EXPECT_EQ(top(), list);
}

TEST_F(QrScan, TextThatIsNoCardSendsNeitherRequest)
{
    const QStringList texts = {QStringLiteral("4006381333931"), QStringLiteral(R"({"uid":"12&touserid=1"})"),
                               QStringLiteral("not json")};
    for (const QString &text : texts) {
        ToastsOnScreen::clear(window);
        auto *page = new CheckResultViewController;
        page->setCodeString(text);
        push(page);
        tap(page->addButton());
        TestEnvironment::processEvents();
        EXPECT_TRUE(toasts().contains(CheckResultViewController::NotACardText)) << qPrintable(text);
        EXPECT_EQ(page->myTableView()->numberOfRows(0), 0);
        nav->popViewControllerAnimated(false);
    }
    // A request that went out would have reached the host before this one.
    await(ServiceRequest::get("relative.do", "getunread", {{"qzuserid", "1"}}));
    EXPECT_EQ(sent("relative.do", "getuserinfo"), 0);
    EXPECT_EQ(sent("relative.do", "addrelative"), 0);
}

TEST_F(QrScan, AnAddReplyWithoutRetCodeIsNotReportedAsSent)
{
    const qint64 other = host.state().accounts.create("13900000002", "secret1", "阿明").userId;
    auto *page = push(new CheckResultViewController);
    page->setCodeString(QrCodeReader::decode(cardOf(other)).value());
    page->loadViewIfNeeded();
    EXPECT_EQ(page->myTableView()->rowHeight(), FansListCell::kHeight) << "the row shows both lines";
    host.preloadJson("relative.do", "addrelative", {{"Result", 0}});
    tap(page->addButton());
    ASSERT_TRUE(waitForRequests("relative.do", "addrelative"));
    EXPECT_FALSE(toasts().contains("添加申请已发送"));
    EXPECT_EQ(top(), page);
}

} // namespace
