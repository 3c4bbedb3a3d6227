#include "circle/pages/BlurredMenuPanel.h"
#include "circle/pages/CareLeaveMessageController.h"
#include "circle/pages/RelativeFriendsDetailController.h"
#include "platform/core/ManualTime.h"
#include "platform/ui/NavigationBar.h"
#include "tests/circle/pages/PeoplePagesFixture.h"
#include "tests/support/FingerDrag.h"

#include <QTextEdit>

namespace {

class SlidingPages : public PeoplePagesFixture
{
};

// "发送" and the relative's menu button sit at the same place of the bar: a
// quick second tap on "发送", as the message page closes on its reply, must
// not open the menu of the page coming back into view.
TEST_F(SlidingPages, ASecondTapOnSendWhileTheMessagePageSlidesOutOpensNothing)
{
    ManualTime time;
    ViewController::setAnimationsEnabled(true);
    auto *detail = new RelativeFriendsDetailController;
    detail->setDetailDic({{"UserId", 555}, {"RelativeId", 7001}, {"Nickname", "小鹿妈妈"}, {"TodaySteps", 4321}});
    push(detail);
    auto *editor = new CareLeaveMessageController;
    editor->setTouserID(555);
    push(editor);
    editor->textView()->setPlainText(QStringLiteral("早点休息"));
    NavigationBar *bar = nav->navigationBar();
    const QPoint send = bar->buttonNamed(CareLeaveMessageController::kSendButtonName)->geometry().center();

    FingerDrag::tap(bar, send);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return top() == detail; })) << "the message went and the page closes";
    FingerDrag::tap(bar, send);
    EXPECT_FALSE(detail->menu());
    EXPECT_EQ(host.state().relations.messagesTo(555).size(), 1);

    time.advance(400);
    TestEnvironment::processEvents();
    FingerDrag::tap(bar, send);
    EXPECT_TRUE(detail->menu()) << "once the page is back the same place opens its menu";
}

} // namespace
