/*
 * Drives the profile field editors opened from the detail page against the simulated service host:
 * the list pickers for height, weight and sex, the nickname field, and the signature and hobby
 * text editors. The fixture logs in, counts ChangeMyInfo posts and pushes a
 * MyDetailViewController, so each test starts with that page on top of nav. Tests act through
 * taps, key events or the editors' save and back handlers. They then wait on the host's recorded
 * app.do requests, the standard UserDefaults and the pages on screen. Several tests loop over
 * LostAnswer::all() to check that an unconfirmed save is reported and read back, not sent again.
 */
#include "account/TextLengthCap.h"
#include "account/pages/EditHobyController.h"
#include "account/pages/EditSignTextController.h"
#include "account/pages/GenderSettingViewController.h"
#include "account/pages/HeightViewController.h"
#include "account/pages/MyDetailViewController.h"
#include "account/pages/NameSettingViewController.h"
#include "account/pages/WeightViewController.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/WBMyInfoSingleton.h"
#include "platform/core/ManualTime.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextField.h"
#include "service/ServiceRequest.h"
#include "tests/account/pages/MyTabFixture.h"
#include "tests/account/pages/TableTaps.h"
#include "tests/support/FingerDrag.h"
#include "tests/support/LostAnswer.h"
#include "tests/support/TextViewInput.h"
#include "tests/support/ToastsOnScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {

// Fixture shared by every test in the file; SetUp leaves detail on top of nav, and changes counts
// ChangeMyInfo posts only from after the login on.
class FieldEditor : public MyTabFixture
{
protected:
    void SetUp() override
    {
        MyTabFixture::SetUp();
        logIn();
        // observer is only the key the handler is registered under; changes starts at 0 after
        // login, so tests can compare it with the number of stored edits.
        NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::ChangeMyInfo,
                                                        [this](const Notification &) { ++changes; });
        detail = push(new MyDetailViewController);
    }
    static UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
    // Waits for at least one app.do request with the given method and returns the latest; if none
    // arrives the expectation fails and an empty SimRequest comes back, so the callers' field
    // checks compare against empty values.
    SimRequest awaitRequest(const QString &method)
    {
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo("app.do", method).isEmpty(); }));
        const QList<SimRequest> sent = host.requestsTo("app.do", method);
        return sent.isEmpty() ? SimRequest() : sent.last();
    }
    // Waits until every earlier reply's handler has run.
    void settle() { await(ServiceRequest::get(QStringLiteral("app.do"), QStringLiteral("noop"))); }

    QObject observer;
    int changes = 0;
    MyDetailViewController *detail = nullptr;
};

TEST_F(FieldEditor, ListRowsSendTheirValueStoreANumberAndClose)
{
    // Each case: the detail row that opens the picker, the picker row tapped, the request method
    // and parameter with the value it must carry, and the preference key with the integer stored.
    struct Case
    {
        int detailRow;
        int row;
        const char *method, *param, *sent;
        QString key;
        qint64 stored;
    };
    // Picker rows map to values by offset: the height list starts at 0.60 m, so row 110 is 60 +
    // 110 = 170 cm; the weight list starts at 25 kg, so row 45 is 70 kg; sex row 1 sends 2.
    const QList<Case> cases{
        {3, 110, "changeheight", "height", "170", PreferenceKeys::Height, 170},
        {4, 45, "changeweight", "weight", "70", PreferenceKeys::Weight, 70},
        {2, 1, "changesex", "sex", "2", PreferenceKeys::Sex, 2},
    };
    for (const Case &c : cases) {
        tapRow(detail->myTableView(), 0, c.detailRow);
        auto *list = qobject_cast<ChoiceListViewController *>(nav->topViewController());
        ASSERT_NE(list, nullptr) << c.method;
        tapRow(list->wbTableView(), 0, c.row);
        // The picker pops as soon as a row is tapped, before any reply arrives.
        EXPECT_EQ(nav->topViewController(), detail) << "the page closes without waiting";
        const SimRequest request = awaitRequest(c.method);
        EXPECT_EQ(request.queryValue(c.param), c.sent);
        EXPECT_EQ(request.queryValue("qzUserId"), "10001");
        // The value is stored only once the reply is handled, hence the wait; it must be kept as a
        // 64-bit integer, not as the string that was sent.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return defaults().integerForKey(c.key) == c.stored; })) << c.method;
        EXPECT_EQ(defaults().objectForKey(c.key).typeId(), QMetaType::LongLong);
    }
    // One ChangeMyInfo post per stored edit, three cases in all.
    EXPECT_EQ(changes, 3);
    // The last case stored sex 2, which the shared profile reports as this gender text.
    EXPECT_EQ(WBMyInfoSingleton::sharedSingleTon().gender(), "女");
    // Row 3 shows the 170 stored by the first case in metres with two decimals.
    EXPECT_EQ(detail->myTableView()->cellForRow(IndexPath{0, 3})->detailTextLabel()->text(), "1.70 m");
}

TEST_F(FieldEditor, ListsShowTheirRanges)
{
    // 170 rows from 0.60 m to 2.29 m are one per centimetre, 60 to 229.
    auto *height = push(new HeightViewController);
    EXPECT_EQ(height->names().size(), 170);
    EXPECT_EQ(height->names().first(), "0.60 m");
    EXPECT_EQ(height->names().last(), "2.29 m");
    // Weight rows run one per kilogram, from 25 to 204.
    auto *weight = push(new WeightViewController);
    EXPECT_EQ(weight->names().first(), "25 kg");
    EXPECT_EQ(weight->names().last(), "204 kg");
}

TEST_F(FieldEditor, NicknamesTravelEscapedAndAreStoredPlain)
{
    // A name with a space, an ampersand and non-ASCII characters, then the empty name, which must
    // still be sent and stored.
    for (const QString &name : {QStringLiteral("小鹿 & 朋友"), QString()}) {
        // Clearing keeps awaitRequest from returning the first round's request in the second.
        host.clearRequests();
        auto *page = push(new NameSettingViewController);
        page->nameTextFiled()->setText(name);
        page->saveAndDisMissCurrentPage();
        TestEnvironment::processEvents();
        EXPECT_EQ(nav->topViewController(), detail);
        const SimRequest request = awaitRequest("changenickname");
        // queryValue decodes the parameter, so this compares the exact name the host received.
        EXPECT_EQ(request.queryValue("nickname"), name);
        // The raw query holds the name percent-encoded as UTF-8, the space as %20 and the
        // ampersand as %26, so the ampersand cannot split the parameter; the empty name leaves the
        // key with no value at the end.
        if (!name.isEmpty())
            EXPECT_TRUE(request.rawQuery.contains("nickname=%E5%B0%8F%E9%B9%BF%20%26%20")) << request.rawQuery.toStdString();
        else
            EXPECT_TRUE(request.rawQuery.endsWith("nickname="));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return defaults().contains(PreferenceKeys::Nickname); }));
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Nickname), name);
        // Removing the key lets the next round's wait on contains see only its own store.
        defaults().removeObjectForKey(PreferenceKeys::Nickname);
    }
}

// A reply carrying RetCode 1, a body that is not JSON, and JSON without RetCode each count as not
// saved.
TEST_F(FieldEditor, ARefusedOrUnreadableReplyStoresNothing)
{
    for (const SimReply &reply : {SimReply::json(QJsonObject{{"RetCode", 1}}), SimReply::text("ok"),
                                  SimReply::json(QJsonObject{{"Other", 0}})}) {
        // Makes the host answer changeheight with this reply.
        host.preload("app.do", "changeheight", reply);
        // Calls the static poster directly, without opening the picker page.
        HeightViewController::postHeightToServer(180);
        awaitRequest("changeheight");
        // Seeing the request does not mean its reply was handled; settle waits for that before the
        // check that nothing was stored.
        settle();
        EXPECT_FALSE(defaults().contains(PreferenceKeys::Height));
        // No ChangeMyInfo post follows a refused or unreadable reply.
        EXPECT_EQ(changes, 0);
    }
}

// A nickname the host took but whose answer was lost (the connection cut
// after the write, or a gateway's 502): the page on screen says the result
// is not known, nothing goes again, and the profile read back from the host
// shows the name it holds.
TEST_F(FieldEditor, ANicknameWhoseAnswerIsLostSaysSoAndShowsWhatTheHostHolds)
{
    // names.value(i) gives an empty name for any lost-answer kind past the second.
    const QStringList names{QStringLiteral("小鹿"), QStringLiteral("阿杰")};
    const qint64 userId = ServiceRequest::userId();
    // Scrolls the nickname row into view first; cellForRow may still give null, which yields an
    // empty string.
    const auto shownName = [this] {
        detail->myTableView()->scrollToRow(IndexPath{0, 1}, TableView::ScrollPositionMiddle);
        TableViewCell *cell = detail->myTableView()->cellForRow(IndexPath{0, 1});
        return cell ? cell->detailTextLabel()->text() : QString();
    };
    // The row's text before any nickname is saved in this test.
    ASSERT_EQ(shownName(), "迅鹿用户");
    for (qsizetype i = 0; i < LostAnswer::all().size(); ++i) {
        const LostAnswer &lost = LostAnswer::all().at(i);
        SCOPED_TRACE(lost.label);
        const QString name = names.value(i);
        host.clearRequests();
        // Makes the host take changenickname but lose the answer in the way this kind describes.
        lost.applyTo(host, {"changenickname"});
        tapRow(detail->myTableView(), 0, 1);
        auto *page = qobject_cast<NameSettingViewController *>(nav->topViewController());
        ASSERT_NE(page, nullptr);
        page->nameTextFiled()->setText(name);
        // Taps the bar's save button, as a user would, instead of calling the page's save handler.
        QTest::mouseClick(nav->navigationBar()->buttonNamed("保存"), Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() == detail; }));

        // The unconfirmed-save toast appears after the page has already closed.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ToastsOnScreen::texts(window).contains("未能确认是否保存成功"); }));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shownName() == name; })) << "the name the host holds";
        // The preference and the host's account both hold the name, and only one request went, so
        // nothing was retried.
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Nickname), name);
        EXPECT_EQ(account(userId).profile.value("Nickname").toString(), name);
        EXPECT_EQ(host.requestsTo("app.do", "changenickname").size(), 1);
        // Clears toasts so the next kind's wait sees only its own toast.
        ToastsOnScreen::clear(window);
    }
}

// A height or weight the host took but whose answer was lost: the page says
// the result is not known, nothing goes again, and the user's figures read
// back from the host put what it holds on the page and under the preference,
// where a page opened later (as after a restart) finds it too.
TEST_F(FieldEditor, AHeightOrWeightWhoseAnswerIsLostShowsWhatTheHostHolds)
{
    // before is the stored value and shownBefore its rendering; held is the value the tapped row
    // sends and the host keeps, and shown is its rendering.
    struct Case
    {
        int detailRow;
        int row;
        const char *method;
        QString key;
        qint64 before, held;
        const char *shownBefore, *shown;
    };
    // Height row 6 is 60 + 6 = 66 cm, shown 0.66 m; weight row 30 is 25 + 30 = 55 kg, shown 55kg
    // with no space.
    const QList<Case> cases{
        {3, 6, "changeheight", PreferenceKeys::Height, 170, 66, "1.70 m", "0.66 m"},
        {4, 30, "changeweight", PreferenceKeys::Weight, 70, 55, "70kg", "55kg"},
    };
    const qint64 userId = ServiceRequest::userId();
    const auto shown = [](MyDetailViewController *page, int row) {
        page->myTableView()->scrollToRow(IndexPath{0, row}, TableView::ScrollPositionMiddle);
        TableViewCell *cell = page->myTableView()->cellForRow(IndexPath{0, row});
        return cell ? cell->detailTextLabel()->text() : QString();
    };
    for (const Case &c : cases) {
        for (const LostAnswer &lost : LostAnswer::all()) {
            SCOPED_TRACE(std::string(c.method) + ", " + lost.label);
            host.clearRequests();
            // Resets the stored value each round, because the previous round left held in it; the
            // post makes the detail page redraw so the shownBefore check holds.
            defaults().setInteger(c.before, c.key);
            NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
            ASSERT_EQ(shown(detail, c.detailRow), c.shownBefore);
            lost.applyTo(host, {c.method});
            tapRow(detail->myTableView(), 0, c.detailRow);
            auto *list = qobject_cast<ChoiceListViewController *>(nav->topViewController());
            ASSERT_NE(list, nullptr);
            tapRow(list->wbTableView(), 0, c.row);
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() == detail; }));

            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return ToastsOnScreen::texts(window).contains("未能确认是否保存成功"); }));
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return shown(detail, c.detailRow) == c.shown; }))
                << "what the host holds";
            EXPECT_EQ(defaults().integerForKey(c.key), c.held);
            // account(userId).profile is the host's copy of the figures.
            EXPECT_EQ(account(userId).profile.value(c.key).toInteger(), c.held);
            EXPECT_EQ(host.requestsTo("app.do", c.method).size(), 1) << "nothing goes again";
            // A fresh detail page, built after the read-back, must show held too.
            auto *later = push(new MyDetailViewController);
            EXPECT_EQ(shown(later, c.detailRow), c.shown) << "a page opened later";
            nav->popViewControllerAnimated(false);
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() == detail; }));
            // Sets the host to answer this method again before the next round applies its own
            // lost-answer kind.
            host.setAfterHandling(c.method, ServiceHostSim::AfterHandling::Answer);
            ToastsOnScreen::clear(window);
        }
    }
}

TEST_F(FieldEditor, TheNicknameCapFollowsWhereTheEditBegins)
{
    // The cap is ten UTF-16 units judged by where the edit begins: an edit beginning before unit
    // 10 is taken whole, one beginning at 10 is refused, and a deletion that leaves more than ten
    // is cut to ten.
    struct Case
    {
        const char *name;
        QString before;
        int cursor;     // where the edit happens
        QString typed;  // one key's text (a paste is one), or empty for a backspace
        QString kept;
    };
    const QString ten = QStringLiteral("一二三四五六七八九十");
    const QString fifteen = ten + QStringLiteral("甲乙丙丁戊");
    const QString emoji = QStringLiteral("\U0001F600");
    const QString run = QString(10, QChar(0x54C8)); // ten times the same character
    // In the half-pair case the text is 12 units (nine digits, a two-unit emoji, a); the backspace
    // leaves 11, and cutting to 10 would split the pair, so the emoji goes too, leaving nine.
    const QList<Case> cases{
        {"typed at the end: refused", ten, 10, "x", ten},
        {"pasted at the start: taken whole", QString(), 0, fifteen, fifteen},
        {"deleting past the cap: cut to it", fifteen.left(12), 12, QString(), ten},
        {"typed in the middle", "abc", 2, "X", "abXc"},
        {"begins at 9: taken whole", "123456789", 9, emoji, "123456789" + emoji},
        {"never half a pair", "123456789" + emoji + "a", 12, QString(), "123456789"},
        {"typed inside a run of one character", run, 2, QString(QChar(0x54C8)), run + QChar(0x54C8)},
    };
    auto *page = push(new NameSettingViewController);
    TextField *field = page->nameTextFiled();
    field->setFocus();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.before);
        field->setCursorPosition(c.cursor);
        // An empty typed means a backspace; otherwise one key event carries the whole string, so a
        // paste arrives as a single edit.
        if (c.typed.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, c.typed, Qt::NoModifier);
        EXPECT_EQ(field->text(), c.kept);
    }
    // cut on its own: a cap of 2 would end inside the emoji's surrogate pair, so only a is kept.
    EXPECT_EQ(TextLengthCap::cut(QStringLiteral("a") + emoji + "b", 2), "a");
}

TEST_F(FieldEditor, TypingInTheNicknameFieldStopsAtTen)
{
    // Prefills the stored nickname at the cap, which the page shows on opening.
    defaults().setObject(QStringLiteral("一二三四五六七八九十"), PreferenceKeys::Nickname);
    auto *page = push(new NameSettingViewController);
    TextField *field = page->nameTextFiled();
    EXPECT_EQ(field->text(), "一二三四五六七八九十");
    field->setFocus();
    // Moves the cursor to the end, where the ten-unit cap refuses any typed key.
    field->end(false);
    QTest::keyClicks(field, "x");
    EXPECT_EQ(field->text(), "一二三四五六七八九十");
    // Cancel pops the page and sends nothing.
    QAbstractButton *cancel = nav->navigationBar()->buttonNamed("取消");
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    TestEnvironment::processEvents();
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_TRUE(host.requestsTo("app.do", "changenickname").isEmpty());
}

TEST_F(FieldEditor, SignatureAndHobbiesPostTheirTextAndCloseOnTheReply)
{
    // Each case gives the editor, its method, the preference key, the bar title and the text to
    // save; the hobby case saves an empty text.
    struct Case
    {
        ProfileTextEditController *page;
        const char *method;
        QString key, title, text;
    };
    const QList<Case> cases{{new EditSignTextController, "changesigntext", PreferenceKeys::SignText, "签名", "每天一万步"},
                            {new EditHobyController, "changehobby", PreferenceKeys::Hobby, "爱好", QString()}};
    // Short timeouts let the hanging request fail quickly instead of holding the test for the
    // normal timeout.
    shortenTimeouts(100);
    for (const Case &c : cases) {
        // The default string is set before the push and must show in the text view.
        c.page->setDefaultString(QStringLiteral("旧的"));
        push(c.page);
        EXPECT_EQ(nav->navigationBar()->titleText(), c.title);
        EXPECT_EQ(c.page->textView()->toPlainText(), "旧的");
        c.page->textView()->setPlainText(c.text);
        // The host never answers this request.
        host.preload("app.do", c.method, SimReply::hanging());
        QTest::mouseClick(nav->navigationBar()->buttonNamed("save"), Qt::LeftButton);
        TestEnvironment::processEvents();
        const SimRequest request = awaitRequest(c.method);
        EXPECT_EQ(request.verb, "POST");
        // The text goes as the raw POST body, not as a query parameter.
        EXPECT_EQ(QString::fromUtf8(request.body), c.text);
        EXPECT_EQ(nav->topViewController(), c.page) << "the page waits for the reply";
        // A request that never gets its reply fails; the page closes then,
        // and the text is read back as the host holds it (it never got it).
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() == detail; }));
        // In both cases the key becomes present holding an empty string, neither the default nor
        // the typed text.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return defaults().contains(c.key); }));
        EXPECT_EQ(defaults().stringForKey(c.key), QString());
    }
}

TEST_F(FieldEditor, SignatureAndHobbyEditorsWriteIn18PixelsWithPressedBarButtons)
{
    // The casts give the initializer list one element type.
    for (ProfileTextEditController *page : {static_cast<ProfileTextEditController *>(new EditSignTextController),
                                            static_cast<ProfileTextEditController *>(new EditHobyController)}) {
        push(page);
        EXPECT_EQ(page->textView()->font().pixelSize(), 18);
        for (const char *name : {"back", "save"}) {
            auto *button = qobject_cast<Button *>(nav->navigationBar()->buttonNamed(QLatin1String(name)));
            ASSERT_NE(button, nullptr) << name;
            // Both bar buttons are 30 by 30, with the button's name plus BtnD_icon as the normal
            // image and plus BtnT_icon when pressed.
            EXPECT_EQ(button->size(), QSize(30, 30)) << name;
            EXPECT_EQ(button->backgroundImage(Button::Normal), QLatin1String(name) + QStringLiteral("BtnD_icon"));
            EXPECT_EQ(button->backgroundImage(Button::Highlighted), QLatin1String(name) + QStringLiteral("BtnT_icon"));
        }
        // Leaves through the back handler so the next editor is pushed onto the detail page.
        page->handleNavigationBack();
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() == detail; }));
    }
}

TEST_F(FieldEditor, SignatureStoredOnSuccessAndCappedAtThirty)
{
    auto *page = push(new EditSignTextController);
    // 40 units are cut to the signature's cap of 30.
    page->textView()->setPlainText(QString(40, QLatin1Char('a')));
    EXPECT_EQ(page->textView()->toPlainText(), QString(30, QLatin1Char('a')));
    // 29 plus a two-unit emoji is 31; cutting at 30 would split the pair, so the emoji is dropped
    // whole.
    page->textView()->setPlainText(QString(29, QLatin1Char('a')) + QStringLiteral("\U0001F600"));
    EXPECT_EQ(page->textView()->toPlainText(), QString(29, QLatin1Char('a'))) << "no half character";
    // With no reply preloaded the save is accepted, and the text is stored both locally and in the
    // host's account.
    page->handleNavigaionSave();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() == detail; }));
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::SignText), QString(29, QLatin1Char('a')));
    EXPECT_EQ(account(10001).profile.value("signText").toString(), QString(29, QLatin1Char('a')));

    auto *refused = push(new EditHobyController);
    // RetCode 1 refuses the save: the page still closes, but nothing is stored.
    host.preloadJson("app.do", "changehobby", {{"RetCode", 1}});
    refused->handleNavigaionSave();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() == detail; }));
    EXPECT_FALSE(defaults().contains(PreferenceKeys::Hobby));

    auto *back = push(new EditHobyController);
    back->handleNavigationBack();
    TestEnvironment::processEvents();
    // The one changehobby request is the refused save above.
    EXPECT_EQ(host.requestsTo("app.do", "changehobby").size(), 1) << "back sends nothing";
}

// The save's reply comes while the editor, left with its back button, still
// slides out: the profile takes the text, and the page below stays.
TEST_F(FieldEditor, ASaveAnsweredAfterBackClosesNoOtherPage)
{
    // ManualTime holds the animation clock, so the back pop's slide keeps running until advance.
    ManualTime time;
    ViewController::setAnimationsEnabled(true);
    QPointer<EditSignTextController> page = push(new EditSignTextController);
    page->textView()->setPlainText(QStringLiteral("每天一万步"));
    // The reply is held until the test calls answer.
    SimReply::Responder answer;
    host.preload("app.do", "changesigntext", SimReply::later([&answer](SimReply::Responder r) { answer = r; }));
    NavigationBar *bar = nav->navigationBar();
    // Taps at the button's centre in bar coordinates, as a finger would.
    FingerDrag::tap(bar, bar->buttonNamed("save")->geometry().center());
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(answer); }));
    FingerDrag::tap(bar, bar->buttonNamed("back")->geometry().center());
    // The navigation already reports detail on top while the editor still slides out.
    ASSERT_EQ(nav->topViewController(), detail);

    ASSERT_TRUE(answer(SimReply::json({{"RetCode", 0}})));
    ASSERT_TRUE(TestEnvironment::waitUntil(
        [&] { return defaults().stringForKey(PreferenceKeys::SignText) == QStringLiteral("每天一万步"); }));
    // Lets every handler queued by the reply run before checking that no extra pop happened.
    settle();
    EXPECT_EQ(nav->topViewController(), detail);
    // 400 ms finishes the slide, after which the editor must be deleted.
    time.advance(400);
    TestEnvironment::processEvents();
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(nav->topViewController(), detail);
}

// The editors' back and save buttons live in the bar while they are on top
// and go with them: visits leave nothing behind.
TEST_F(FieldEditor, EachEditorsBarButtonsGoWithIt)
{
    for (ProfileTextEditController *page : {static_cast<ProfileTextEditController *>(new EditSignTextController),
                                            static_cast<ProfileTextEditController *>(new EditHobyController)}) {
        SCOPED_TRACE(page->metaObject()->className());
        push(page);
        NavigationBar *bar = nav->navigationBar();
        // QPointer turns null when its button is deleted, which the checks after the pop rely on.
        const QPointer<QAbstractButton> back = bar->buttonNamed("back");
        const QPointer<QAbstractButton> save = bar->buttonNamed("save");
        ASSERT_TRUE(back && save);
        FingerDrag::tap(bar, back->geometry().center());
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return nav->topViewController() == detail; }));
        // Deletion can be deferred, so pending events run before the checks.
        TestEnvironment::processEvents();
        EXPECT_TRUE(back.isNull());
        EXPECT_TRUE(save.isNull());
    }
}

// The cap cuts the end of the text; the cursor stays after what was typed
// or pasted in the middle instead of jumping to the end.
TEST_F(FieldEditor, AnEditInTheMiddleOfTheSignatureKeepsTheCursorWhereItWas)
{
    // Each case starts from 30 a's with the cursor at 10, and the cap of 30 drops units from the
    // end: b makes 31, one a is dropped and the cursor sits at 11; xyzw makes 34 with the cursor
    // at 14; 25 y's make 55, the cut keeps 10 a's and 20 y's, and the cursor stops at 30.
    const struct
    {
        const char *name;
        QString typed;  // typed key by key
        QString pasted; // pasted at once
        QString after;
        int cursor;
    } cases[] = {
        {"a key typed at the cap", "b", {}, QString(10, 'a') + "b" + QString(19, 'a'), 11},
        {"a paste past the cap", {}, "xyzw", QString(10, 'a') + "xyzw" + QString(16, 'a'), 14},
        {"a paste longer than the rest", {}, QString(25, 'y'), QString(10, 'a') + QString(20, 'y'), 30},
    };
    auto *page = push(new EditSignTextController);
    QTextEdit *text = page->textView();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        text->setPlainText(QString(30, QLatin1Char('a')));
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(10);
        text->setTextCursor(cursor);
        typeThenPaste(text, c.typed, c.pasted);
        EXPECT_EQ(text->toPlainText(), c.after);
        EXPECT_EQ(text->textCursor().position(), c.cursor);
    }
}

} // namespace
