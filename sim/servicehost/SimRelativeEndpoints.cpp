/*
 * Registers the handlers for the relatives calls on "relative.do", each picked by its method
 * value, and answers them from the host's shared state: relations for requests, answers, remarks
 * and care messages, devices and steps for daily step totals, and accounts and profiles for names
 * and images. Most handlers take the caller's id from the qzuserid parameter and reply with a
 * RetCode built by SimPeople::retCode. seedDemo builds on a demo account that must already exist.
 * writeCard draws a JSON text whose uid field is the one addrelative reads from its body.
 */
#include "sim/servicehost/SimRelativeEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "sim/servicehost/SimPeople.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {

// Every handler here is registered under this path, and the method value picks among them.
const QString kPath = QStringLiteral("relative.do");
// Walking, running and the band's two kinds of running stretch.
constexpr qint64 kStepTypes[] = {1, 10, 11};

// True only for the types listed in kStepTypes; records of any other type are left out of the
// daily totals.
bool countsAsSteps(qint64 stepType)
{
    return std::find(std::begin(kStepTypes), std::end(kStepTypes), stepType) != std::end(kStepTypes);
}

// Rounds a time in ms down to the start of its day in the local time zone, so all records of one
// local day share one key.
qint64 localMidnightMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).date().startOfDay().toMSecsSinceEpoch();
}

// A reply that holds only the RetCode and no other field.
SimReply code(int value)
{
    return SimReply::json(SimPeople::retCode(value));
}

// The walking and running steps of the user's devices per local day of [begin, end].
QMap<qint64, qint64> stepsByDay(ServiceHostSim &host, qint64 userId, qint64 begin, qint64 end)
{
    // The window opens at the local midnight of begin, not at begin itself, so a record at 09:00
    // still counts when begin is 15:00 of that day; end is kept exact.
    const qint64 firstDay = localMidnightMs(begin);
    QMap<qint64, qint64> days;
    // Totals sum over every device bound to the user, and a user without devices yields an empty
    // map.
    for (const QString &mac : host.state().devices.macsOf(userId)) {
        for (const SimSteps::Record &record : host.state().steps.records(mac)) {
            if (!countsAsSteps(record.stepType) || record.startTime < firstDay || record.startTime > end)
                continue;
            // Keys are local midnights, and QMap keeps them in ascending order, which gives
            // userData its oldest-first order.
            days[localMidnightMs(record.startTime)] += record.steps;
        }
    }
    return days;
}

// One sample per local day of [begin, end] that holds records, oldest first.
SimReply userData(ServiceHostSim &host, const SimRequest &request)
{
    // A missing or non-numeric qzuserid, begintag or endtag refuses the whole request with
    // kRefused.
    const auto userId = SimPeople::id(request.param(QStringLiteral("qzuserid")));
    bool beginOk = false;
    bool endOk = false;
    const qint64 begin = request.param(QStringLiteral("begintag")).toLongLong(&beginOk);
    const qint64 end = request.param(QStringLiteral("endtag")).toLongLong(&endOk);
    if (!userId || !beginOk || !endOk)
        return code(SimRelativeEndpoints::kRefused);
    const QMap<qint64, qint64> days = stepsByDay(host, *userId, begin, end);
    QJsonArray data;
    // Days without a counted record have no key, so they are absent from data rather than sent as
    // 0.
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        data.append(QJsonObject{{QStringLiteral("TimeTag"), it.key()}, {QStringLiteral("Steps"), it.value()}});
    QJsonObject reply = SimPeople::retCode(SimRelativeEndpoints::kOk);
    reply.insert(QStringLiteral("data"), data);
    return SimReply::json(reply);
}

SimReply relatives(ServiceHostSim &host, qint64 userId)
{
    // Now comes from the host state rather than the wall clock, so the simulation's clock decides
    // which day is today.
    const qint64 now = host.state().nowMs();
    QJsonArray list;
    for (const SimRelations::Relative &relative : host.state().relations.relativesOf(userId)) {
        const QJsonObject profile = SimPeople::profile(host, relative.otherId);
        // The window [now, now] widens to the local midnight of now, so this is the relative's
        // steps from midnight up to now; value() gives 0 when there are none.
        const qint64 today = stepsByDay(host, relative.otherId, now, now).value(localMidnightMs(now));
        // A remark the user has set wins over the relative's own nickname, and SleepTime is always
        // sent as 0.
        list.append(QJsonObject{
            {QStringLiteral("UserId"), relative.otherId},
            {QStringLiteral("headImgUrl"), profile.value(QStringLiteral("headImgUrl"))},
            {QStringLiteral("Nickname"),
             relative.remark.isEmpty() ? profile.value(QStringLiteral("Nickname")).toString() : relative.remark},
            {QStringLiteral("TodaySteps"), today},
            {QStringLiteral("SleepTime"), 0},
            {QStringLiteral("RelativeId"), relative.relativeId},
            {QStringLiteral("UpdateTime"), relative.updateTime},
        });
    }
    QJsonObject reply = SimPeople::retCode(SimRelativeEndpoints::kOk);
    reply.insert(QStringLiteral("relatives"), list);
    return SimReply::json(reply);
}

SimReply messages(ServiceHostSim &host, qint64 userId)
{
    QJsonArray list;
    // Each message carries its sender's head image and nickname as the profile holds them at the
    // time of this call.
    for (const SimRelations::Message &message : host.state().relations.messagesTo(userId)) {
        const QJsonObject profile = SimPeople::profile(host, message.fromUserId);
        list.append(QJsonObject{{QStringLiteral("MessageType"), message.type},
                                {QStringLiteral("UserId"), message.fromUserId},
                                {QStringLiteral("headImgUrl"), profile.value(QStringLiteral("headImgUrl"))},
                                {QStringLiteral("Nickname"), profile.value(QStringLiteral("Nickname"))},
                                {QStringLiteral("MessageText"), message.text},
                                {QStringLiteral("UpdateTime"), message.updateTime}});
    }
    // Marking happens after the list is built, so it does not change what this reply lists.
    host.state().relations.markRead(userId);
    QJsonObject reply = SimPeople::retCode(SimRelativeEndpoints::kOk);
    reply.insert(QStringLiteral("messages"), list);
    return SimReply::json(reply);
}

SimReply userInfo(ServiceHostSim &host, const SimRequest &request)
{
    // Only qzuserid is read; any id that SimPeople::id accepts gets a reply, with the profile's
    // signText sent as SignText.
    const auto userId = SimPeople::id(request.param(QStringLiteral("qzuserid")));
    if (!userId)
        return code(SimRelativeEndpoints::kRefused);
    const QJsonObject profile = SimPeople::profile(host, *userId);
    QJsonObject reply = SimPeople::retCode(SimRelativeEndpoints::kOk);
    reply.insert(QStringLiteral("Nickname"), profile.value(QStringLiteral("Nickname")));
    reply.insert(QStringLiteral("SignText"), profile.value(QStringLiteral("signText")));
    reply.insert(QStringLiteral("HeadImgUrl"), profile.value(QStringLiteral("headImgUrl")));
    return SimReply::json(reply);
}

// The card's uid asks the own user (qzuserid) to become a relative. Both
// must be users of the host, and nobody is their own relative.
SimReply addRelative(ServiceHostSim &host, const SimRequest &request)
{
    // The asker comes from the query or form, and the target from the uid field of the JSON body,
    // the field writeCard puts into a card.
    const auto from = SimPeople::id(request.param(QStringLiteral("qzuserid")));
    const auto to = SimPeople::id(request.json().value(QStringLiteral("uid")).toString());
    const SimAccounts &accounts = host.state().accounts;
    // Both ids must parse, differ and belong to accounts; equal qzuserid and uid give kRefused
    // before relations is touched.
    if (!from || !to || *from == *to || !accounts.findByUserId(*from) || !accounts.findByUserId(*to))
        return code(SimRelativeEndpoints::kRefused);
    // Any outcome of requestRelative other than Sent is answered with kAlreadyRelative.
    const auto result = host.state().relations.requestRelative(*from, *to, host.state().nowMs());
    return code(result == SimRelations::AddResult::Sent ? SimRelativeEndpoints::kOk
                                                        : SimRelativeEndpoints::kAlreadyRelative);
}

// Registers a handler that answers the request the asker (requestuserid) made to the own user
// (qzuserid); approve and reject differ only in the flag passed to answer.
void addAnswer(ServiceHostSim &host, const QString &method, bool approve)
{
    // The host is captured by reference, so it must outlive every handler registered on it.
    host.addHandler(kPath, method, [&host, approve](const SimRequest &request) {
        const auto own = SimPeople::id(request.param(QStringLiteral("qzuserid")));
        const auto asker = SimPeople::id(request.param(QStringLiteral("requestuserid")));
        // answer runs only when both ids parse; a bad id and a false result from answer both give
        // kRefused.
        const bool answered = own && asker && host.state().relations.answer(*own, *asker, approve, host.state().nowMs());
        return code(answered ? SimRelativeEndpoints::kOk : SimRelativeEndpoints::kRefused);
    });
}

// A handler of one user named by qzuserid.
void addOwnCall(ServiceHostSim &host, const QString &method, std::function<SimReply(qint64)> handle)
{
    host.addHandler(kPath, method, [handle](const SimRequest &request) {
        const auto userId = SimPeople::id(request.param(QStringLiteral("qzuserid")));
        // handle is called only with a parsed id; otherwise the reply is kRefused.
        return userId ? handle(*userId) : code(SimRelativeEndpoints::kRefused);
    });
}

} // namespace

void SimRelativeEndpoints::install(ServiceHostSim &host)
{
    // getuserdata checks its own parameters in userData, since it also needs begintag and endtag.
    host.addHandler(kPath, QStringLiteral("getuserdata"),
                    [&host](const SimRequest &request) { return userData(host, request); });
    addOwnCall(host, QStringLiteral("getunread"), [&host](qint64 userId) {
        QJsonObject reply = SimPeople::retCode(kOk);
        reply.insert(QStringLiteral("Unread"), host.state().relations.unreadCount(userId));
        return SimReply::json(reply);
    });
    addOwnCall(host, QStringLiteral("getrelatives"), [&host](qint64 userId) { return relatives(host, userId); });
    addOwnCall(host, QStringLiteral("getmessages"), [&host](qint64 userId) { return messages(host, userId); });
    // The remark is keyed by the relation id alone, without qzuserid; a missing remark reaches
    // setRemark as an empty string.
    host.addHandler(kPath, QStringLiteral("changeremark"), [&host](const SimRequest &request) {
        const auto relativeId = SimPeople::id(request.param(QStringLiteral("relativeid")));
        const bool changed =
            relativeId && host.state().relations.setRemark(*relativeId, request.param(QStringLiteral("remark")));
        return code(changed ? kOk : kRefused);
    });
    // Once both ids parse, the reply is always kOk, whatever cancel does.
    host.addHandler(kPath, QStringLiteral("cancelrelative"), [&host](const SimRequest &request) {
        const auto own = SimPeople::id(request.param(QStringLiteral("qzuserid")));
        const auto other = SimPeople::id(request.param(QStringLiteral("touserid")));
        if (!own || !other)
            return code(kRefused);
        host.state().relations.cancel(*own, *other);
        return code(kOk);
    });
    host.addHandler(kPath, QStringLiteral("sendmessage"), [&host](const SimRequest &request) {
        const auto own = SimPeople::id(request.param(QStringLiteral("qzuserid")));
        const auto other = SimPeople::id(request.param(QStringLiteral("touserid")));
        // The care text is the raw body as UTF-8, not a form field; an empty body is refused.
        const QString text = QString::fromUtf8(request.body);
        if (!own || !other || text.isEmpty())
            return code(kRefused);
        host.state().relations.sendCare(*own, *other, text, host.state().nowMs());
        return code(kOk);
    });
    host.addHandler(kPath, QStringLiteral("getuserinfo"),
                    [&host](const SimRequest &request) { return userInfo(host, request); });
    host.addHandler(kPath, QStringLiteral("addrelative"),
                    [&host](const SimRequest &request) { return addRelative(host, request); });
    addAnswer(host, QStringLiteral("approve"), true);
    addAnswer(host, QStringLiteral("reject"), false);
}

namespace {

// Returns the id of the account with this phone, creating it when there is none; the sign text is
// set either way, so a second seed reuses the account.
qint64 demoAccount(ServiceHostSim &host, const QString &phone, const QString &nickname, const QString &signText)
{
    SimAccounts &accounts = host.state().accounts;
    SimAccounts::Account *account = accounts.find(phone);
    if (!account)
        account = &accounts.create(phone, QStringLiteral("123456"), nickname);
    accounts.setProfileField(account->userId, QStringLiteral("signText"), signText);
    return account->userId;
}

} // namespace

qint64 SimRelativeEndpoints::seedDemo(ServiceHostSim &host, const QDateTime &now)
{
    ServiceHostState &state = host.state();
    // Without the demo account nothing is seeded and 0 is returned.
    const SimAccounts::Account *own = state.accounts.find(SimAccountEndpoints::kDemoPhoneNumber);
    if (!own)
        return 0;
    const qint64 ownId = own->userId;
    const qint64 relative = demoAccount(host, kRelativePhoneNumber, QStringLiteral("小鹿妈妈"), QStringLiteral("每天一万步"));
    const qint64 cardUser = demoAccount(host, kCardUserPhoneNumber, QStringLiteral("跑步的阿杰"), QStringLiteral("周末一起跑"));
    state.accounts.setProfileField(relative, QStringLiteral("Sex"), 2);
    state.accounts.setProfileField(cardUser, QStringLiteral("Sex"), 1);

    // The relative gets her own band bound to her account, so stepsByDay finds her steps through
    // devices.macsOf.
    state.devices.addDevice(QJsonObject{{QStringLiteral("DeviceId"), QStringLiteral("100002")},
                                        {QStringLiteral("Mac"), kRelativeBandMac},
                                        {QStringLiteral("DeviceGroup"), QStringLiteral("1")},
                                        {QStringLiteral("FirmVer"), QStringLiteral("12")},
                                        {QStringLiteral("CurrentBattery"), 64},
                                        {QStringLiteral("DeviceModel"), QStringLiteral("VR7")}});
    state.devices.bind(relative, kRelativeBandMac);
    // Her band's days up to now, today's hours not reached yet empty.
    state.steps.seedHistory(kRelativeBandMac, now.addDays(1), 35, now);

    SimRelations &relations = state.relations;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // Both demo users follow the own account, and the own account follows the relative back.
    relations.follow(relative, ownId);
    relations.follow(cardUser, ownId);
    relations.follow(ownId, relative);
    // The request is made before it is answered, an hour apart: 3 × 3600 × 1000 = 10,800,000 ms
    // and 7,200,000 ms before now.
    relations.requestRelative(relative, ownId, nowMs - 3 * 3600 * 1000);
    relations.answer(ownId, relative, true, nowMs - 2 * 3600 * 1000);
    // The care message from the relative is 40 minutes (2,400,000 ms) old.
    relations.sendCare(relative, ownId, QStringLiteral("今天走得不够哦，晚饭后一起散步吧"), nowMs - 40 * 60 * 1000);
    // A user who asks and waits for an answer (a stand-in without an account).
    relations.requestRelative(30003, ownId, nowMs - 10 * 60 * 1000);
    // The returned card user follows the own account but has sent no request.
    return cardUser;
}

bool SimRelativeEndpoints::writeCard(qint64 userId, const QString &path, const QDateTime &now)
{
    // The card text is indented JSON holding the uid and the current time in seconds as signtext,
    // both as strings, since addrelative reads uid as a string.
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("signtext"), QString::number(now.toSecsSinceEpoch())},
                                                      {QStringLiteral("uid"), QString::number(userId)}})
                                .toJson(QJsonDocument::Indented);
    // Version 0 lets libqrencode pick the smallest version that fits, at error level L in 8-bit
    // mode; unique_ptr frees the code with QRcode_free on every return.
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1),
                                                     QRcode_free);
    // A null code means encoding failed, and then no file is written.
    if (!code)
        return false;
    // Each module is 6 px square and the quiet margin is 4 modules wide, so a width of 25 gives
    // (25 + 8) × 6 = 198 px per side.
    constexpr int kModule = 6;
    constexpr int kQuiet = 4;
    const int side = (code->width + 2 * kQuiet) * kModule;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int row = 0; row < code->width; ++row) {
        for (int column = 0; column < code->width; ++column) {
            // libqrencode marks a dark module with the lowest bit of its byte; the other bits are
            // ignored here.
            if (code->data[row * code->width + column] & 1)
                painter.fillRect((column + kQuiet) * kModule, (row + kQuiet) * kModule, kModule, kModule, Qt::black);
        }
    }
    // Painting ends before the image is saved, so every drawn module is in the file.
    painter.end();
    // False when the PNG cannot be written to path.
    return image.save(path, "PNG");
}
