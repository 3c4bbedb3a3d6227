/*
 * Serves the moments feed and its actions from ServiceHostState::moments, and turns stored moments
 * and comments into the JSON records the lists send. It also paints generated JPEG pictures, crops
 * stored pictures for image-view queries and seeds a demo feed. Every handler answers RetCode 0 on
 * success and 1 on any invalid input or refused action. seedDemo seeds the demo account, then the
 * poster accounts, then moments with pictures, likes and comments. The picture bytes go into the
 * host's files under the same keys their URLs are built from.
 */
#include "sim/servicehost/SimMomentEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimPeople.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>

namespace {

const QString kPath = QStringLiteral("moments.do");

SimReply code(int retCode)
{
    return SimReply::json({{QStringLiteral("RetCode"), retCode}});
}

// The asking user: any numeric qzUserId.
std::optional<qint64> asker(const SimRequest &request)
{
    bool ok = false;
    // Any text that toLongLong accepts counts as an id, including zero or negative ones; nothing
    // checks that such an account exists.
    const qint64 id = request.queryValue(QStringLiteral("qzUserId")).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

SimReply getMoments(ServiceHostSim &host, const SimRequest &request)
{
    const auto viewer = asker(request);
    bool timeOk = false, directionOk = false, limitOk = false;
    const qint64 searchTime = request.queryValue(QStringLiteral("searchtime")).toLongLong(&timeOk);
    const int direction = request.queryValue(QStringLiteral("direction")).toInt(&directionOk);
    const qint64 limit = request.queryValue(QStringLiteral("downloadlimit")).toLongLong(&limitOk);
    // Refused unless all three numbers parse, direction is 1 or 2 and the limit is not negative.
    // Choosing the moments is left to SimMoments::window.
    if (!viewer || !timeOk || !directionOk || !limitOk || (direction != 1 && direction != 2) || limit < 0)
        return code(1);
    QJsonArray moments;
    for (const SimMoments::Moment &moment : host.state().moments.window(searchTime, direction, limit))
        moments.append(SimMomentEndpoints::momentJson(host, moment, *viewer));
    return SimReply::json({{QStringLiteral("RetCode"), 0}, {QStringLiteral("moments"), moments}});
}

SimReply getMomentsExtra(ServiceHostSim &host, const SimRequest &request)
{
    const auto viewer = asker(request);
    // Only POST is served, since the moment ids arrive in a JSON body whose "data" array holds
    // objects with a MomentsId.
    if (!viewer || request.verb != "POST")
        return code(1);
    SimMoments &all = host.state().moments;
    QJsonArray data;
    for (const QJsonValue &value : request.json().value(QStringLiteral("data")).toArray()) {
        const qint64 id = value.toObject().value(QStringLiteral("MomentsId")).toInteger();
        const SimMoments::Moment *moment = all.find(id);
        // An id that matches no moment, or a deleted or hidden one, comes back flagged Deleted
        // with both counts zero. So each asked id gets exactly one entry, in request order.
        const bool gone = !moment || moment->deleted || moment->hidden;
        data.append(QJsonObject{{QStringLiteral("MomentsId"), id},
                                {QStringLiteral("Deleted"), gone ? 1 : 0},
                                {QStringLiteral("Likecount"), gone ? 0 : qint64(moment->likers.size())},
                                {QStringLiteral("Commentcount"), gone ? 0 : moment->commentCount}});
    }
    // unreadCount is the viewer's entry in the unread table, or the table's default value when the
    // viewer has none.
    return SimReply::json({{QStringLiteral("RetCode"), 0},
                           {QStringLiteral("unreadCount"), all.unread.value(*viewer)},
                           {QStringLiteral("data"), data}});
}

SimReply getTopShow(ServiceHostSim &host)
{
    QJsonArray data;
    // Pinned items are sent in the order they are stored.
    for (const SimMoments::Pinned &item : host.state().moments.pinned) {
        data.append(QJsonObject{{QStringLiteral("title"), item.title},
                                {QStringLiteral("link"), item.link},
                                {QStringLiteral("showType"), item.showType}});
    }
    return SimReply::json({{QStringLiteral("RetCode"), 0}, {QStringLiteral("data"), data}});
}

// A call on one moment by a numeric user: `act` says whether it may.
SimReply onMoment(ServiceHostSim &host, const SimRequest &request,
                  const std::function<bool(SimMoments::Moment &, qint64 user)> &act)
{
    const auto user = asker(request);
    bool ok = false;
    const qint64 id = request.queryValue(QStringLiteral("momentid")).toLongLong(&ok);
    // A non-numeric id skips the lookup. A deleted moment is refused, but a hidden one still
    // accepts actions.
    SimMoments::Moment *moment = ok ? host.state().moments.find(id) : nullptr;
    if (!user || !moment || moment->deleted)
        return code(1);
    // The action's verdict becomes the code: true gives 0 and false gives 1.
    return code(act(*moment, *user) ? 0 : 1);
}

QByteArray pictureBytes(int seed)
{
    QImage image(480, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    // The hue steps by 47 degrees per seed, so seed 3 gives 141. The gradient runs from a lighter
    // to a darker shade of that hue.
    const QColor base = QColor::fromHsv((seed * 47) % 360, 120, 220);
    QLinearGradient gradient(0, 0, 480, 360);
    gradient.setColorAt(0, base.lighter(130));
    gradient.setColorAt(1, base.darker(130));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 160), 8));
    // The circle's centre x is 160 + (seed × 23 mod 160), so it lies between 160 and 319; seed 10
    // gives 230.
    painter.drawEllipse(QPoint(160 + seed * 23 % 160, 180), 90, 90);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The returned bytes are a whole JPEG file at quality 80.
    image.save(&buffer, "JPG", 80);
    return bytes;
}

// Every poster of the demo is a user with a profile: its own avatar, and
// figures that go with its level (a user holding a band gets the figures of
// its steps instead). The demo user keeps its account and gets the avatar.
void seedPerson(ServiceHostSim &host, qint64 userId, const QString &nickname, qint64 level)
{
    SimAccounts &accounts = host.state().accounts;
    const QString avatar = host.urlFor(QStringLiteral("cloud/avatar-%1.jpg").arg(userId));
    // An account that already exists, such as the demo's, keeps its profile and only gains the
    // avatar when it has none.
    if (SimAccounts::Account *account = accounts.findByUserId(userId)) {
        if (account->profile.value(QStringLiteral("headImgUrl")).toString().isEmpty())
            accounts.setProfileField(userId, QStringLiteral("headImgUrl"), avatar);
        return;
    }
    // totalSteps is (level − 1) whole levels plus a third of one. nextleveldistance below
    // therefore comes to kStepsPerLevel − kStepsPerLevel / 3 at every level.
    const qint64 totalSteps = (level - 1) * SimSteps::kStepsPerLevel + SimSteps::kStepsPerLevel / 3;
    // Accounts are keyed by phone number: the posters' numbers (137...) stay
    // clear of the ranking population's (139...), which is seeded later.
    accounts.createWithUserId(userId, QStringLiteral("1370000%1").arg(userId % 10000, 4, 10, QLatin1Char('0')),
                              QStringLiteral("123456"), nickname);
    const QJsonObject fields{{QStringLiteral("headImgUrl"), avatar},
                             {QStringLiteral("level"), level},
                             {QStringLiteral("totalSteps"), totalSteps},
                             {QStringLiteral("healthPoints"), totalSteps / SimSteps::kStepsPerHealthPoint},
                             {QStringLiteral("nextleveldistance"), level * SimSteps::kStepsPerLevel - totalSteps},
                             {QStringLiteral("signText"), QStringLiteral("每天都要动起来")}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        accounts.setProfileField(userId, it.key(), it.value());
}

} // namespace

QJsonObject SimMomentEndpoints::commentJson(ServiceHostSim &host, const SimMoments::Comment &comment)
{
    // Both ends of the comment are resolved through SimPeople, which is handed the names and
    // avatar stored on the comment.
    const SimPeople::Shown from = SimPeople::shown(host, comment.fromUserId, {comment.fromNickname, comment.fromHeadImgUrl});
    const SimPeople::Shown to = SimPeople::shown(host, comment.toUserId, {comment.toNickname, comment.toHeadImgUrl});
    return {{QStringLiteral("CommentId"), comment.id},
            {QStringLiteral("FromQzUserId"), comment.fromUserId},
            {QStringLiteral("FromNickname"), from.nickname},
            {QStringLiteral("FromHeadImgUrl"), from.headImgUrl},
            {QStringLiteral("ToQzUserId"), comment.toUserId},
            {QStringLiteral("ToNickname"), to.nickname},
            {QStringLiteral("textContent"), comment.text},
            {QStringLiteral("createTime"), comment.createTime},
            {QStringLiteral("replycommentid"), comment.replyCommentId}};
}

QJsonObject SimMomentEndpoints::momentJson(ServiceHostSim &host, const SimMoments::Moment &moment, qint64 viewer)
{
    // Liked is computed for the viewer, so the same moment serializes differently for each asker.
    // The likes array carries only user ids.
    const SimPeople::Shown poster = SimPeople::shown(host, moment.userId, {moment.nickname, moment.headImgUrl, moment.level});
    QJsonArray likes;
    for (qint64 liker : moment.likers)
        likes.append(QJsonObject{{QStringLiteral("qzUserId"), liker}});
    QJsonArray comments;
    for (const SimMoments::Comment &comment : moment.comments)
        comments.append(commentJson(host, comment));
    QJsonArray pictures;
    for (const QString &url : moment.pictures)
        pictures.append(QJsonObject{{QStringLiteral("picUrl"), url}});
    return {{QStringLiteral("momentsId"), moment.id},
            {QStringLiteral("qzUserId"), moment.userId},
            {QStringLiteral("Nickname"), poster.nickname},
            {QStringLiteral("headImgUrl"), poster.headImgUrl},
            {QStringLiteral("textContent"), moment.text},
            {QStringLiteral("createTime"), moment.createTime},
            {QStringLiteral("level"), poster.level},
            {QStringLiteral("Liked"), moment.likers.contains(viewer)},
            {QStringLiteral("like"), likes},
            {QStringLiteral("comment"), comments},
            {QStringLiteral("pic"), pictures}};
}

QByteArray SimMomentEndpoints::thumbnail(const QByteArray &picture, const QByteArray &rawQuery)
{
    // Anchored at the start of the raw query: mode 1, then a width and a height of one to four
    // digits each, then a slash or the end of the query.
    static const QRegularExpression crop(QStringLiteral("^imageView2/1/w/(\\d{1,4})/h/(\\d{1,4})(/|$)"));
    const QRegularExpressionMatch match = crop.match(QString::fromLatin1(rawQuery));
    QImage image;
    if (!match.hasMatch() || !image.loadFromData(picture))
        return {};
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // A zero width or zero height gives no thumbnail.
    if (size.isEmpty())
        return {};
    // Scaling by expanding covers the whole target, then the centre is cut out. Example: 1200 ×
    // 900 asked as 200 × 200 scales to about 267 × 200, and the crop starts near x = 33.
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage cropped = scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                                       size.width(), size.height());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    cropped.save(&buffer, "JPG", 90);
    return bytes;
}

void SimMomentEndpoints::install(ServiceHostSim &host)
{
    // Every handler keeps a reference to host, so the host must outlive the handlers registered on
    // it.
    host.addHandler(kPath, QStringLiteral("getmoments"), [&host](const SimRequest &r) { return getMoments(host, r); });
    host.addHandler(kPath, QStringLiteral("getmomentsextra"),
                    [&host](const SimRequest &r) { return getMomentsExtra(host, r); });
    host.addHandler(kPath, QStringLiteral("gettopshow"), [&host](const SimRequest &) { return getTopShow(host); });
    host.addHandler(kPath, QStringLiteral("likemoment"), [&host](const SimRequest &r) {
        // Like and unlike always answer 0 for an existing moment that is not deleted; each only
        // adds the asker to likers or takes the asker out.
        return onMoment(host, r, [](SimMoments::Moment &m, qint64 user) { m.likers.insert(user); return true; });
    });
    host.addHandler(kPath, QStringLiteral("unlikemoment"), [&host](const SimRequest &r) {
        return onMoment(host, r, [](SimMoments::Moment &m, qint64 user) { m.likers.remove(user); return true; });
    });
    host.addHandler(kPath, QStringLiteral("check"), [&host](const SimRequest &r) {
        return onMoment(host, r, [&host](SimMoments::Moment &m, qint64 user) {
            // Hiding needs the asker in the admins set; any other user gets 1 and the moment stays
            // as it was.
            if (!host.state().moments.admins.contains(user))
                return false;
            m.hidden = true;
            return true;
        });
    });
    host.addHandler(kPath, QStringLiteral("delmoments"), [&host](const SimRequest &r) {
        return onMoment(host, r, [](SimMoments::Moment &m, qint64 user) {
            // Only the poster may delete. Deletion sets a flag, so the record stays in the store
            // and lookups still find it.
            if (m.userId != user)
                return false;
            m.deleted = true;
            return true;
        });
    });
}

void SimMomentEndpoints::seedDemo(ServiceHostSim &host, const QDateTime &now)
{
    // The demo account must exist before the posters are seeded, because the first poster takes
    // its user id; if the account is missing, that poster uses id 0.
    SimAccountEndpoints::seedDemo(host);
    const SimAccounts::Account *demo = host.state().accounts.find(SimAccountEndpoints::kDemoPhoneNumber);
    const qint64 demoId = demo ? demo->userId : 0;
    struct Poster
    {
        qint64 userId;
        QString nickname;
        qint64 level;
    };
    const QList<Poster> posters = {{demoId, QStringLiteral("迅鹿用户"), 3},
                                   {20001, QStringLiteral("晨跑的小鹿"), 7},
                                   {20002, QStringLiteral("江边散步"), 4},
                                   {20003, QStringLiteral("马拉松老王"), 12},
                                   {20004, QStringLiteral("Lily"), 2}};
    for (const Poster &poster : posters)
        seedPerson(host, poster.userId, poster.nickname, poster.level);
    const QStringList texts = {
        QStringLiteral("今天走了12000步[em:1:]，天气真好！"),
        QStringLiteral("早上五公里打卡，配速 5'30\"[em:2:]"),
        QStringLiteral("周末一起去爬山吗？报名电话 13912345678"),
        QStringLiteral("新买的跑鞋到了，详情看 http://www.example.com/shoes [em:5:][em:5:]"),
        QStringLiteral("连续30天达成目标，奖励自己一顿火锅"),
        QStringLiteral("雨天只能在家做拉伸了[em:12:]"),
        QStringLiteral("夜跑的人越来越多，江边的灯很美。坚持运动，身体才是革命的本钱。"
                       "今天顺便记录一下：热身十分钟，慢跑四十分钟，拉伸十五分钟。"),
    };
    const QStringList commentTexts = {QStringLiteral("加油！"), QStringLiteral("厉害了[2]"),
                                      QStringLiteral("下次带上我"), QStringLiteral("坚持就是胜利")};
    SimMoments &moments = host.state().moments;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    int picture = 0;
    // About three moments a day over five weeks, the newest an hour ago.
    for (int i = 0; i < 100; ++i) {
        const Poster &poster = posters[i % posters.size()];
        SimMoments::Moment moment;
        moment.userId = poster.userId;
        moment.nickname = poster.nickname;
        moment.level = poster.level;
        moment.headImgUrl = host.urlFor(QStringLiteral("cloud/avatar-%1.jpg").arg(poster.userId));
        moment.text = texts[i % texts.size()];
        // Moment i is one hour plus i × 8 hours old, plus (i × 7919 mod 3600) seconds. Moment 0 is
        // exactly an hour old, moment 1 nine hours and 719 seconds, and moment 99 about 33 days.
        moment.createTime = nowMs - 3600000LL - i * 8LL * 3600000LL - (i * 7919 % 3600) * 1000LL;
        // Each moment gets (i × 5) mod 7 pictures, from 0 to 6: moment 1 gets five, moment 2
        // three. Picture numbers keep counting across moments, so every key is new.
        for (int p = 0; p < (i * 5) % 7; ++p) {
            const QString key = QStringLiteral("cloud/moment-%1.jpg").arg(++picture);
            host.state().files.insert(key, pictureBytes(picture));
            moment.pictures.append(host.urlFor(key));
        }
        // i mod 6 likers, with ids counting up from 20001.
        for (int l = 0; l < i % 6; ++l)
            moment.likers.insert(20001 + l);
        // Comments must go onto the stored copy that add returns; adding them to the local value
        // would leave the stored moment without them.
        SimMoments::Moment &added = moments.add(moment);
        for (int c = 0; c < i % 4; ++c) {
            // The commenter is poster (i + c + 1) mod 5, and c + 1 is between 1 and 3, so no
            // poster comments on their own moment.
            const Poster &from = posters[(i + c + 1) % posters.size()];
            SimMoments::Comment comment;
            comment.fromUserId = from.userId;
            comment.fromNickname = from.nickname;
            comment.fromHeadImgUrl = host.urlFor(QStringLiteral("cloud/avatar-%1.jpg").arg(from.userId));
            comment.toUserId = poster.userId;
            comment.toNickname = poster.nickname;
            comment.text = commentTexts[(i + c) % commentTexts.size()];
            // Comments follow the moment at ten-minute steps.
            comment.createTime = moment.createTime + (c + 1) * 600000LL;
            moments.addComment(added, comment);
        }
    }
    for (const Poster &poster : posters)
        host.state().files.insert(QStringLiteral("cloud/avatar-%1.jpg").arg(poster.userId), pictureBytes(int(poster.userId % 97)));
    // Three pinned items with show types 1, 2 and 3; only the first carries a link, to the web
    // host's h5-index.jsp.
    moments.pinned = {{QStringLiteral("迅鹿跑团周末活动报名"), host.webHostUrl().toString() + QStringLiteral("h5-index.jsp"), 1},
                      {QStringLiteral("步数挑战赛即将开始"), QString(), 2},
                      {QStringLiteral("敬请期待"), QString(), 3}};
    // The demo user starts with an unread count of 2.
    moments.unread.insert(demoId, 2);
}
