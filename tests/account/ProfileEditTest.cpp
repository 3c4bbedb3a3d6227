// The profile's changes and uploads without a window: the fake network
// manager answers each call with a reply, a refusal, a reply without its
// result code, a transport failure, no reply at all or a late reply, and the
// preferences, changeMyInfo and the signals show what each outcome does.
#include "account/AlbumPhotoUpload.h"
#include "account/AvatarUpload.h"
#include "account/ProfileEdit.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "tests/support/FakeNetworkAccessManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace {

using Answer = FakeNetworkAccessManager::Answer;
using Field = ProfileEdit::Field;
using Outcome = ProfileEdit::Outcome;

// The fixture stores this as the UserId preference. Each request is then expected to carry it as
// "77".
constexpr qint64 kUserId = 77;
// A RetCode of 0 is the only answer that counts as Stored.
const QByteArray kOk = R"({"RetCode":0})";

// The answers that must leave the profile as it was.
struct Failure
{
    const char *label;
    Answer answer;
};
// The host did not take it, or never got it.
const QList<Failure> &refusals()
{
    // Each of these is a definite no: a nonzero RetCode, a missing RetCode, a body that is not
    // JSON, or a refused connection. ProfileEdit reports Refused and keeps nothing.
    static const QList<Failure> list{
        {"refused", Answer::reply(200, R"({"RetCode":3})")},
        {"no RetCode", Answer::reply(200, R"({"other":0})")},
        {"not JSON", Answer::reply(200, "<html>ok</html>")},
        {"transport failure", Answer::failure(QNetworkReply::ConnectionRefusedError)},
    };
    return list;
}
// The host may have taken it.
const QList<Failure> &unknownResults()
{
    // The change may have landed: no reply until the time-out, a gateway's 502, or a connection
    // closed after sending. These end as Outcome::Unknown.
    static const QList<Failure> list{
        {"no reply", Answer::hang()},
        {"a gateway's 502", Answer::reply(502, "<html>502 Bad Gateway</html>")},
        {"closed after it went out", Answer::failure(QNetworkReply::RemoteHostClosedError)},
    };
    return list;
}
const QList<Failure> &failures()
{
    // Four refusals plus the hang only, five cases in all. The avatar test expects every one of
    // them to leave the old address.
    static const QList<Failure> list = refusals() + QList<Failure>{unknownResults().first()};
    return list;
}

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

class ProfileChanges : public testing::Test
{
protected:
    ProfileChanges()
    {
        HttpClient::setNetworkAccessManager(&manager);
        // A request that gets no reply fails soon; every late reply below comes before that.
        HttpClient::setTimeoutPolicy([](int) { return 400; });
        defaults().setInteger(kUserId, PreferenceKeys::UserId);
        // Counts changeMyInfo notifications in `changes`, so tests can tell how many stored
        // changes or reads announced themselves.
        NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::ChangeMyInfo,
                                                        [this](const Notification &) { ++changes; });
    }

    // Runs `send` and waits for the change it made to finish; its outcome.
    Outcome finish(const std::function<quint64()> &send)
    {
        // The spy exists before `send` runs, so a finished signal emitted during the call is not
        // missed.
        QSignalSpy finished(&ProfileEdit::shared(), &ProfileEdit::finished);
        const quint64 change = send();
        // A change id of 0 means the call started nothing, as the changeText(Field::Nickname)
        // check shows.
        EXPECT_NE(change, 0u);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !finished.isEmpty(); }));
        // The EXPECT above has already recorded the failure. Refused is only a value to return.
        if (finished.isEmpty())
            return Outcome::Refused;
        // In finished, argument 0 is the change id and argument 2 is the outcome. The first
        // emission must belong to this change.
        EXPECT_EQ(finished.first().at(0).toULongLong(), change);
        return finished.first().at(2).value<Outcome>();
    }

    // Returns an empty URL when nothing was sent, so QUrlQuery yields empty values instead of
    // indexing an empty list.
    QUrl lastUrl() const { return manager.requests.isEmpty() ? QUrl() : manager.requests.last().url(); }

    FakeNetworkAccessManager manager;
    QObject observer;
    int changes = 0;
};

TEST_F(ProfileChanges, EachFieldGoesToItsMethodAndIsKeptOnlyOnceTheHostTakesIt)
{
    ProfileEdit &edit = ProfileEdit::shared();
    const struct
    {
        const char *method;
        std::function<quint64()> send;
        QString key;
        QVariant kept;
        const char *sentParam;
        QString sentValue;
    } cases[] = {
        {"changenickname", [&] { return edit.changeNickname(QStringLiteral("小鹿 & 朋友")); }, PreferenceKeys::Nickname,
         QStringLiteral("小鹿 & 朋友"), "nickname", QStringLiteral("小鹿 & 朋友")},
        {"changesex", [&] { return edit.changeSex(2); }, PreferenceKeys::Sex, qint64(2), "sex", "2"},
        {"changeheight", [&] { return edit.changeHeight(181); }, PreferenceKeys::Height, qint64(181), "height", "181"},
        {"changeweight", [&] { return edit.changeWeight(64); }, PreferenceKeys::Weight, qint64(64), "weight", "64"},
        {"changeprovincecity", [&] { return edit.changeRegion(QStringLiteral("广东"), QStringLiteral("深圳")); },
         PreferenceKeys::City, QStringLiteral("深圳"), "province", QStringLiteral("广东")},
        {"changesigntext", [&] { return edit.changeText(Field::SignText, QStringLiteral("每天一万步")); },
         PreferenceKeys::SignText, QStringLiteral("每天一万步"), nullptr, {}},
        {"changehobby", [&] { return edit.changeText(Field::Hobby, QString()); }, PreferenceKeys::Hobby, QString(),
         nullptr, {}},
    };
    int expectedChanges = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        // The answer is keyed on "method=<name>", so each field's request gets its own reply.
        manager.answer(QStringLiteral("method=") + c.method, Answer::reply(200, kOk));
        EXPECT_EQ(finish(c.send), Outcome::Stored);
        const QUrlQuery query(lastUrl());
        EXPECT_EQ(query.queryItemValue("method"), c.method);
        EXPECT_EQ(query.queryItemValue("qzUserId"), "77");
        // Texts (sign text and hobby) have no sentParam: they go as a body, so there is no query
        // value to check.
        if (c.sentParam) {
            // FullyDecoded, so the "&" and the Chinese in the nickname compare as typed rather
            // than percent-encoded.
            EXPECT_EQ(query.queryItemValue(c.sentParam, QUrl::FullyDecoded), c.sentValue);
        }
        ASSERT_TRUE(defaults().contains(c.key));
        EXPECT_EQ(defaults().objectForKey(c.key), c.kept);
        // One notification per stored change, so after all seven cases `changes` is 7.
        EXPECT_EQ(changes, ++expectedChanges) << "changeMyInfo follows each stored change";
    }
    // changeRegion keeps the city under City and the province under Province.
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Province), QStringLiteral("广东"));
    EXPECT_EQ(edit.changeText(Field::Nickname, QStringLiteral("x")), 0u) << "only texts go as a body";
}

TEST_F(ProfileChanges, AnythingButRetCodeZeroKeepsNothingAndTellsNobody)
{
    // The old name is set first, so each refusal can be checked to leave it in place.
    defaults().setObject(QStringLiteral("旧名"), PreferenceKeys::Nickname);
    for (const Failure &f : refusals()) {
        SCOPED_TRACE(f.label);
        manager.answer(QStringLiteral("changenickname"), f.answer);
        EXPECT_EQ(finish([] { return ProfileEdit::shared().changeNickname(QStringLiteral("新名")); }), Outcome::Refused);
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Nickname), QStringLiteral("旧名"));
    }
    // None of the four refusals may post changeMyInfo.
    EXPECT_EQ(changes, 0);
}

// A change that may have reached the host is not sent again: the profile is
// read back and the field kept as the host holds it (the read carries no
// height or weight: those stay), unless a newer change of the field has been
// made since.
TEST_F(ProfileChanges, AChangeWithAnUnknownResultIsReadBackFromTheHost)
{
    // The held profile carries nickname, sex, province and city, but no height or weight.
    const QByteArray held = R"({"ErrCode":0,"Nickname":"主机的名","Sex":2,"province":"广东","city":"深圳"})";
    manager.answer(QStringLiteral("appgetotheruserinfo"), Answer::reply(200, held));
    for (const Failure &f : unknownResults()) {
        SCOPED_TRACE(f.label);
        defaults().setObject(QStringLiteral("旧名"), PreferenceKeys::Nickname);
        defaults().setInteger(1, PreferenceKeys::Sex);
        defaults().setInteger(170, PreferenceKeys::Height);
        changes = 0;
        // "method=change" matches every change method, so the nickname, sex and height requests
        // all get this failure.
        manager.answer(QStringLiteral("method=change"), f.answer);
        // Cleared so that lastUrl() and the count further down see only this round's requests.
        manager.requests.clear();
        EXPECT_EQ(finish([] { return ProfileEdit::shared().changeNickname(QStringLiteral("新名")); }), Outcome::Unknown);
        // The notification follows the read-back, not the finished signal, so it is waited for
        // separately.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return changes == 1; })) << "changeMyInfo follows the read";
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Nickname), QStringLiteral("主机的名"));
        const QUrlQuery read(lastUrl());
        EXPECT_EQ(read.queryItemValue("method"), "appgetotheruserinfo");
        // The read asks for the user's own profile: both ids are 77.
        EXPECT_EQ(read.queryItemValue("qzuserid"), "77");
        EXPECT_EQ(read.queryItemValue("otherqzuserid"), "77");

        EXPECT_EQ(finish([] { return ProfileEdit::shared().changeSex(1); }), Outcome::Unknown);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return changes == 2; }));
        // The sex change asked for 1, but the host holds 2, so 2 is kept.
        EXPECT_EQ(defaults().objectForKey(PreferenceKeys::Sex), QVariant(qint64(2)));

        EXPECT_EQ(finish([] { return ProfileEdit::shared().changeHeight(181); }), Outcome::Unknown);
        EXPECT_EQ(defaults().integerForKey(PreferenceKeys::Height), 170);
        EXPECT_EQ(changes, 2) << "no read carries the height";
        qsizetype sent = 0;
        // Counts requests whose query names changenickname. Exactly one means the unknown result
        // was not sent again.
        for (const QNetworkRequest &request : manager.requests)
            sent += request.url().query().contains(QStringLiteral("changenickname"));
        EXPECT_EQ(sent, 1) << "nothing goes twice";
    }

    // A newer change of the field, made before the read is answered, is
    // what settles it.
    defaults().setObject(QStringLiteral("旧名"), PreferenceKeys::Nickname);
    // The read is delayed by 150 ms, so the next nickname change can be stored before the read is
    // answered.
    manager.answer(QStringLiteral("appgetotheruserinfo"), Answer::reply(200, held).after(150));
    manager.answer(QStringLiteral("changenickname"), Answer::failure(QNetworkReply::RemoteHostClosedError));
    EXPECT_EQ(finish([] { return ProfileEdit::shared().changeNickname(QStringLiteral("新名")); }), Outcome::Unknown);
    manager.answer(QStringLiteral("changenickname"), Answer::reply(200, kOk));
    // Stored while the read is still pending. This is the newer change that must win over the
    // read.
    EXPECT_EQ(finish([] { return ProfileEdit::shared().changeNickname(QStringLiteral("最新")); }), Outcome::Stored);
    // The 300 ms delay is longer than the read's 150 ms, so the weight reply arrives after the
    // read.
    manager.answer(QStringLiteral("changeweight"), Answer::reply(200, kOk).after(300));
    EXPECT_EQ(finish([] { return ProfileEdit::shared().changeWeight(60); }), Outcome::Stored)
        << "a later reply proves the read was handled";
    // Without the newer change, the read would have left "主机的名".
    EXPECT_EQ(defaults().stringForKey(PreferenceKeys::Nickname), QStringLiteral("最新"));
}

// Two saves of one field whose replies cross: the value chosen last stays,
// unless its own change was refused (then the host kept the older one).
TEST_F(ProfileChanges, ALateReplyToAnOlderChangeNeverOverwritesANewerOne)
{
    const struct
    {
        const char *label;
        Answer older, newer;
        qint64 kept;
        Outcome olderOutcome;
    } cases[] = {
        {"both taken", Answer::reply(200, kOk).after(150), Answer::reply(200, kOk), 70, Outcome::Superseded},
        {"the newer refused", Answer::reply(200, kOk).after(150), Answer::reply(200, R"({"RetCode":1})"), 60,
         Outcome::Stored},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared so the kept weight comes from this round alone.
        defaults().removeObjectForKey(PreferenceKeys::Weight);
        QSignalSpy finished(&ProfileEdit::shared(), &ProfileEdit::finished);
        // Keyed by the sent value, so the 60 and 70 requests each get their own answer.
        manager.answer(QStringLiteral("weight=60"), c.older);
        const quint64 older = ProfileEdit::shared().changeWeight(60);
        manager.answer(QStringLiteral("weight=70"), c.newer);
        ProfileEdit::shared().changeWeight(70);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return finished.size() == 2; }));
        // The older request's reply is delayed by 150 ms, so its finished signal is the second.
        EXPECT_EQ(finished.at(1).at(0).toULongLong(), older) << "the older reply comes last";
        // If both are taken, the older ends Superseded and 70 stays. If the newer is refused, the
        // older ends Stored and 60 stays.
        EXPECT_EQ(finished.at(1).at(2).value<Outcome>(), c.olderOutcome);
        EXPECT_EQ(defaults().integerForKey(PreferenceKeys::Weight), c.kept);
    }
}

class AvatarUploads : public ProfileChanges
{
protected:
    static QImage picture(QColor color)
    {
        // The picture is 400×300, not square. The stored one is expected at 200×200.
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
};

TEST_F(AvatarUploads, ATakenPictureIsKeptAndNamedByItsAddressOnTheHost)
{
    // With the clock fixed, the address name is predictable: user 77 at 1700000000 seconds gives
    // 77_header_1700000000.jpg.
    Clock::setFixed(QDateTime::fromSecsSinceEpoch(1700000000));
    manager.answer(QStringLiteral("FileUpload.action.do"), Answer::reply(200, kOk));
    AvatarUpload upload;
    QSignalSpy stored(&upload, &AvatarUpload::stored);
    upload.saveImage(picture(Qt::blue));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !stored.isEmpty(); }));
    EXPECT_EQ(QUrlQuery(lastUrl()).queryItemValue("qzuserid"), "77");
    EXPECT_TRUE(lastUrl().path().endsWith("/FileUpload.action.do")) << lastUrl().toString().toStdString();
    EXPECT_TRUE(defaults().stringForKey(PreferenceKeys::HeadImgUrl).endsWith("/header/77_header_1700000000.jpg"))
        << defaults().stringForKey(PreferenceKeys::HeadImgUrl).toStdString();
    EXPECT_EQ(stored.first().at(0).value<QImage>().size(), QSize(200, 200));
    // The same 200×200 size holds for the signal's image and for the file at selfPhotoPath.
    EXPECT_EQ(QImage(AvatarUpload::selfPhotoPath()).size(), QSize(200, 200));
}

TEST_F(AvatarUploads, AnythingButRetCodeZeroKeepsTheOldAddress)
{
    defaults().setObject(QStringLiteral("http://old/a.jpg"), PreferenceKeys::HeadImgUrl);
    AvatarUpload upload;
    QSignalSpy failed(&upload, &AvatarUpload::failed);
    QSignalSpy stored(&upload, &AvatarUpload::stored);
    for (const Failure &f : failures()) {
        SCOPED_TRACE(f.label);
        manager.answer(QStringLiteral("FileUpload.action.do"), f.answer);
        // Each case waits for exactly one more failed emission than before it started.
        const qsizetype before = failed.size();
        upload.saveImage(picture(Qt::green));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return failed.size() == before + 1; }));
        EXPECT_EQ(defaults().stringForKey(PreferenceKeys::HeadImgUrl), "http://old/a.jpg");
    }
    // Across all five cases, stored is never emitted.
    EXPECT_TRUE(stored.isEmpty());
}

TEST_F(AvatarUploads, ALateReplyToAnOlderPictureLeavesTheNewerOne)
{
    AvatarUpload upload;
    QSignalSpy stored(&upload, &AvatarUpload::stored);
    Clock::setFixed(QDateTime::fromSecsSinceEpoch(1700000000));
    manager.answer(QStringLiteral("FileUpload.action.do"), Answer::reply(200, kOk).after(150));
    upload.saveImage(picture(Qt::red));
    // The fake manager picks its answer when the request goes out.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return manager.requests.size() == 1; }));
    // The second picture gets the time 1700000009, so its name differs from the first one's.
    Clock::setFixed(QDateTime::fromSecsSinceEpoch(1700000009));
    manager.answer(QStringLiteral("FileUpload.action.do"), Answer::reply(200, kOk));
    upload.saveImage(picture(Qt::blue));
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return manager.requests.size() == 2 && !stored.isEmpty(); }));
    // The older reply is still to come; a later request proves it has been handled.
    manager.answer(QStringLiteral("changesex"), Answer::reply(200, kOk).after(200));
    EXPECT_EQ(finish([] { return ProfileEdit::shared().changeSex(1); }), Outcome::Stored);
    // One stored emission only: the late reply to the older picture emits nothing.
    EXPECT_EQ(stored.size(), 1);
    EXPECT_TRUE(defaults().stringForKey(PreferenceKeys::HeadImgUrl).endsWith("77_header_1700000009.jpg"))
        << defaults().stringForKey(PreferenceKeys::HeadImgUrl).toStdString();
}

TEST_F(AvatarUploads, AReplyAfterThePageWentStillNamesTheNewAvatar)
{
    Clock::setFixed(QDateTime::fromSecsSinceEpoch(1700000000));
    manager.answer(QStringLiteral("FileUpload.action.do"), Answer::reply(200, kOk).after(50));
    auto *upload = new AvatarUpload;
    upload->saveImage(picture(Qt::blue));
    // The upload is deleted before its 50 ms reply arrives. The address must still be kept.
    delete upload;
    ASSERT_TRUE(TestEnvironment::waitUntil([] { return defaults().contains(PreferenceKeys::HeadImgUrl); }));
    EXPECT_TRUE(defaults().stringForKey(PreferenceKeys::HeadImgUrl).endsWith("77_header_1700000000.jpg"));
}

class AlbumUploads : public ProfileChanges
{
protected:
    AlbumPhotoUpload::State run(const Answer &token, const Answer &stored, AlbumPhoto *photo = nullptr)
    {
        // "picuptoken" answers the token step, and "/cloud/" answers the storing step.
        manager.answer(QStringLiteral("picuptoken"), token);
        manager.answer(QStringLiteral("/cloud/"), stored);
        // The QPointer turns null once the flow deletes itself, which is what the wait below polls
        // for.
        QPointer<AlbumPhotoUpload> upload = new AlbumPhotoUpload;
        std::optional<AlbumPhotoUpload::State> end;
        // With `upload` as the context object, the lambda runs only while the flow lives. photo()
        // is copied before the flow frees itself.
        QObject::connect(upload, &AlbumPhotoUpload::ended, upload, [&end, &photo, upload](AlbumPhotoUpload::State state) {
            end = state;
            if (photo)
                *photo = upload->photo();
        });
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::gray);
        upload->upload(image);
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return upload.isNull(); })) << "the flow ends and frees itself";
        // Idle stands for "ended was never emitted".
        return end.value_or(AlbumPhotoUpload::State::Idle);
    }
};

// PicId given as the text "123" still counts. A RetCode of 2, a PicId of 0, or a missing PicUrl
// each end as NotAdded.
TEST_F(AlbumUploads, AStoredPhotoNeedsAnIdAndAnAddress)
{
    const Answer token = Answer::reply(200, R"({"RetCode":0,"Uptoken":"t"})");
    const struct
    {
        const char *label;
        QByteArray stored;
        AlbumPhotoUpload::State state;
    } cases[] = {
        {"id as digits", R"({"RetCode":0,"PicId":"123","PicUrl":"http://p/1.jpg"})", AlbumPhotoUpload::State::Added},
        {"refused", R"({"RetCode":2,"PicId":123,"PicUrl":"http://p/1.jpg"})", AlbumPhotoUpload::State::NotAdded},
        {"id 0", R"({"RetCode":0,"PicId":0,"PicUrl":"http://p/1.jpg"})", AlbumPhotoUpload::State::NotAdded},
        {"no address", R"({"RetCode":0,"PicId":123})", AlbumPhotoUpload::State::NotAdded},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        AlbumPhoto photo;
        EXPECT_EQ(run(token, Answer::reply(200, c.stored), &photo), c.state);
        if (c.state == AlbumPhotoUpload::State::Added) {
            EXPECT_EQ(photo.albumId, 123);
            EXPECT_EQ(photo.picUrl, "http://p/1.jpg");
        }
    }
}

TEST_F(AlbumUploads, OnlyATokenRequestWithoutReplyIsTold)
{
    const Answer stored = Answer::reply(200, R"({"RetCode":0,"PicId":1,"PicUrl":"http://p/1.jpg"})");
    // Only a token request that fails or hangs ends as TokenFailed. A refused token, or a failure
    // while storing, ends as NotAdded.
    EXPECT_EQ(run(Answer::failure(QNetworkReply::HostNotFoundError), stored), AlbumPhotoUpload::State::TokenFailed);
    EXPECT_EQ(run(Answer::hang(), stored), AlbumPhotoUpload::State::TokenFailed);
    EXPECT_EQ(run(Answer::reply(200, R"({"RetCode":1})"), stored), AlbumPhotoUpload::State::NotAdded);
    EXPECT_EQ(run(Answer::reply(200, R"({"RetCode":0,"Uptoken":"t"})"), Answer::failure(QNetworkReply::TimeoutError)),
              AlbumPhotoUpload::State::NotAdded);
}

} // namespace
