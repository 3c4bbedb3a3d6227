/*
 * Answers the game.do requests from the one SimGame in host.state().game together with a
 * SimGameField computed afresh on each request, so the standings always follow the current stage
 * and the steps recorded so far. Only likes, enrolments and the stage are stored: likegame and
 * joingame change the first two, sim/game changes the stage, and every other handler only reads.
 * Requests that name the competition check gameid against SimGame::kGameId and otherwise answer
 * RetCode 2.
 */
#include "sim/servicehost/SimGameEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimGameField.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr int kRetCodeOk = 0;
constexpr int kRetCodeNoAward = 1;
constexpr int kRetCodeRefused = 2;
// Stage numbers as SimGame::stage holds them: 1 enrolment, 2 qualifying, 3 to 5 the points rounds,
// 6 semifinal, 7 final, 8 over.
constexpr qint32 kEnrolment = 1;
constexpr qint32 kQualifying = 2;
constexpr qint32 kPointsRound3 = 5;
constexpr qint32 kFinal = 7;
constexpr qint32 kOver = 8;

// The own standing a card reads: 4 in a points round, 6 in the semifinal
// or the final; the other values name the remaining states.
enum MeStatus : qint32 {
    MeNone = 0,
    MeEnrolled = 1,
    MeQualifying = 2,
    MeOut = 3,
    MePointsRound = 4,
    MeKnockout = 6,
    MeFinished = 8,
};

// Both tables are indexed by stage - 1, so the stage must lie in 1..8.
const char *const kStageStates[] = {"报名中", "入围赛进行中", "积分赛第一轮进行中", "积分赛第二轮进行中",
                                    "积分赛第三轮进行中", "半决赛进行中", "决赛进行中", "比赛已结束"};
const char *const kStageTargets[] = {"报名参赛",        "步数进入前12名", "小组第一得3分,第二得1分", "小组第一得3分,第二得1分",
                                     "积分进入前6名",   "两人对决步数多者胜", "步数最多者夺冠", "比赛已结束"};

qint64 userParam(const SimRequest &request)
{
    // toLongLong yields 0 for a missing or non-numeric qzuserid, and 0 is then looked up like any
    // other id.
    return request.param(QStringLiteral("qzuserid")).toLongLong();
}

QJsonObject account(ServiceHostSim &host, qint64 userId)
{
    const SimAccounts::Account *found = host.state().accounts.findByUserId(userId);
    // An unknown user gets an empty profile, so nickname and avatar come out as empty strings.
    return found ? found->profile : QJsonObject();
}

QString nickname(ServiceHostSim &host, qint64 userId)
{
    return account(host, userId).value(QStringLiteral("Nickname")).toString();
}

QString avatar(ServiceHostSim &host, qint64 userId)
{
    return account(host, userId).value(QStringLiteral("headImgUrl")).toString();
}

// The order of checks matters: a user who never took part is MeNone; once the competition is over
// every participant is MeFinished, even one eliminated earlier; only then does being outside left
// mean MeOut. E.g. at stage 4 one of the twelve gets MePointsRound and a participant who missed
// the twelve gets MeOut; at stage 7 a semifinal winner gets MeKnockout.
qint32 meStatus(const SimGame &game, const SimGameField &field, qint64 userId)
{
    if (!field.participants.contains(userId))
        return MeNone;
    if (game.stage == kOver)
        return MeFinished;
    if (!field.left.contains(userId))
        return MeOut;
    if (game.stage == kEnrolment)
        return MeEnrolled;
    if (game.stage == kQualifying)
        return MeQualifying;
    return game.stage <= kPointsRound3 ? MePointsRound : MeKnockout;
}

QJsonObject gameFor(ServiceHostSim &host, qint64 userId)
{
    const SimGame &game = host.state().game;
    // The field is computed once here, and own points into its current list, so own is valid only
    // while field lives.
    const SimGameField field = SimGameField::compute(host);
    const SimGameField::Entry *own = field.currentEntry(userId);
    const qint32 stage = game.stage;
    // At stage 8 the terminate time stays the final's end. Windows are measured from the current
    // stage: at stage 1 with anchor A, the qualifying round starts at A+12h and the final ends at
    // A+12h+6 days, the StartTime and EndTime below.
    const SimGame::Window current = game.window(std::min(stage, kFinal));
    return QJsonObject{
        {QStringLiteral("Id"), SimGame::kGameId},
        {QStringLiteral("StartTime"), game.window(kQualifying).startMs},
        {QStringLiteral("EndTime"), game.window(kFinal).endMs},
        {QStringLiteral("description"), QStringLiteral("每天多走一步,和迅鹿的朋友们一起比一比。")},
        {QStringLiteral("Status"), stage},
        {QStringLiteral("RulesDescription"),
         QStringLiteral("入围赛步数前12名进入积分赛;积分赛分四组,每组三人,小组第一得3分,第二得1分;"
                        "三轮积分前6名进入半决赛,两两对决,胜者进入决赛,决赛步数前三名获奖。")},
        {QStringLiteral("AwardDescription"), QStringLiteral("冠军:迅鹿手环一只;亚军:500健康点;季军:200健康点。")},
        {QStringLiteral("EntryFee"), 0},
        {QStringLiteral("GameName"), QStringLiteral("迅鹿步数挑战赛")},
        {QStringLiteral("BgUrl"), QString()},
        {QStringLiteral("SupporterName"), QStringLiteral("迅鹿")},
        {QStringLiteral("SupporterLink"), host.urlFor(QStringLiteral("web/h5-index.jsp"))},
        {QStringLiteral("LimitLevel"), 0},
        {QStringLiteral("JoinNum"), qint64(field.participants.size())},
        {QStringLiteral("CurrentTerminateTime"), current.endMs},
        {QStringLiteral("Alreadyin"), field.participants.contains(userId) ? 1 : 0},
        {QStringLiteral("Liked"), game.likes.contains(userId) ? 1 : 0},
        {QStringLiteral("LikeCount"), qint64(game.likes.size())},
        {QStringLiteral("LeftNum"), qint64(field.left.size())},
        {QStringLiteral("GameStatus"), QString::fromUtf8(kStageStates[stage - 1])},
        {QStringLiteral("CurrentTarget"), QString::fromUtf8(kStageTargets[stage - 1])},
        {QStringLiteral("CurrentRank"), field.rankOf(userId)},
        {QStringLiteral("CurrentSteps"), own ? own->steps : 0},
        {QStringLiteral("CurrentScore"), field.points.value(userId)},
        {QStringLiteral("MeStatus"), meStatus(game, field, userId)},
    };
}

SimReply activeGame(ServiceHostSim &host, const SimRequest &request)
{
    return SimReply::json(
        {{QStringLiteral("RetCode"), kRetCodeOk}, {QStringLiteral("data"), QJsonArray{gameFor(host, userParam(request))}}});
}

SimReply userInGame(ServiceHostSim &host, const SimRequest &request)
{
    // Rows follow SimGameField's current standings, with FirstStep carrying the steps of the
    // current round.
    if (request.param(QStringLiteral("gameid")).toLongLong() != SimGame::kGameId)
        return SimReply::json({{QStringLiteral("RetCode"), kRetCodeRefused}});
    QJsonArray data;
    for (const SimGameField::Entry &entry : SimGameField::compute(host).current)
        data.append(QJsonObject{{QStringLiteral("UserId"), entry.userId},
                                {QStringLiteral("FirstStep"), entry.steps},
                                {QStringLiteral("finalScore"), entry.points},
                                {QStringLiteral("Nickname"), nickname(host, entry.userId)},
                                {QStringLiteral("HeadImgUrl"), avatar(host, entry.userId)}});
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeOk}, {QStringLiteral("data"), data}});
}

SimReply gameAward(ServiceHostSim &host)
{
    // Before the final there is nothing to award. From stage 7 on, the final's players are listed
    // by final-round steps, most first, with their games played and the players they ranked above.
    if (host.state().game.stage < kFinal)
        return SimReply::json({{QStringLiteral("RetCode"), kRetCodeNoAward}});
    const SimGameField field = SimGameField::compute(host);
    QJsonArray data;
    for (const SimGameField::Entry &entry : field.final)
        data.append(QJsonObject{{QStringLiteral("QzUserId"), entry.userId},
                                {QStringLiteral("Nickname"), nickname(host, entry.userId)},
                                {QStringLiteral("HeadImgUrl"), avatar(host, entry.userId)},
                                {QStringLiteral("Steps"), entry.steps},
                                {QStringLiteral("GameNum"), field.gameNum.value(entry.userId)},
                                {QStringLiteral("KillPeopleNum"), field.killPeopleNum.value(entry.userId)}});
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeOk},
                           {QStringLiteral("GameId"), SimGame::kGameId},
                           {QStringLiteral("data"), data}});
}

SimReply refused()
{
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeRefused}});
}

bool namesTheGame(const SimRequest &request)
{
    return request.param(QStringLiteral("gameid")).toLongLong() == SimGame::kGameId;
}

bool knownUser(ServiceHostSim &host, qint64 userId)
{
    return host.state().accounts.findByUserId(userId) != nullptr;
}

// One like per user; a second one is refused.
SimReply likeGame(ServiceHostSim &host, const SimRequest &request)
{
    const qint64 userId = userParam(request);
    SimGame &game = host.state().game;
    // Also refused for another gameid or a user with no account; likes is a set, so LikeCount
    // counts distinct users.
    if (!namesTheGame(request) || !knownUser(host, userId) || game.likes.contains(userId))
        return refused();
    game.likes.insert(userId);
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeOk}});
}

// Enrolment is open during the enrolment stage only, once per user.
SimReply joinGame(ServiceHostSim &host, const SimRequest &request)
{
    const qint64 userId = userParam(request);
    SimGame &game = host.state().game;
    if (!namesTheGame(request) || !knownUser(host, userId) || game.stage != kEnrolment
        || game.enrolled.contains(userId))
        return refused();
    // Enrolment order is kept and leads the participants list, ahead of the accounts taken in
    // after stage 1.
    game.enrolled.append(userId);
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeOk}});
}

QJsonObject person(ServiceHostSim &host, qint64 userId)
{
    return {{QStringLiteral("UserId"), userId},
            {QStringLiteral("Nickname"), nickname(host, userId)},
            {QStringLiteral("HeadImgUrl"), avatar(host, userId)}};
}

SimReply listReply(const QJsonArray &data)
{
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeOk}, {QStringLiteral("data"), data}});
}

SimReply enrolledUsers(ServiceHostSim &host, const SimRequest &request)
{
    if (!namesTheGame(request))
        return refused();
    // Everyone the competition counts as joined: those who enrolled, then
    // the players it took in once the enrolment closed.
    QJsonArray data;
    for (const qint64 userId : SimGameField::compute(host).participants)
        data.append(person(host, userId));
    return listReply(data);
}

QJsonObject withSteps(ServiceHostSim &host, const SimGameField::Entry &entry)
{
    QJsonObject object = person(host, entry.userId);
    object.insert(QStringLiteral("Steps"), entry.steps);
    object.insert(QStringLiteral("Score"), entry.points);
    return object;
}

SimReply qualifyingList(ServiceHostSim &host, const SimRequest &request)
{
    if (!namesTheGame(request))
        return refused();
    QJsonArray data;
    // Empty during enrolment; from stage 2 on it holds every participant by qualifying steps, not
    // only the twelve who go through.
    for (const SimGameField::Entry &entry : SimGameField::compute(host).qualifying)
        data.append(withSteps(host, entry));
    return listReply(data);
}

// A round as `grouplist`: each group's `userlist` in the group's order.
QJsonObject round(ServiceHostSim &host, const QList<QList<SimGameField::Entry>> &groups)
{
    QJsonArray grouplist;
    for (const QList<SimGameField::Entry> &group : groups) {
        QJsonArray userlist;
        for (const SimGameField::Entry &entry : group)
            userlist.append(withSteps(host, entry));
        grouplist.append(QJsonObject{{QStringLiteral("userlist"), userlist}});
    }
    return {{QStringLiteral("grouplist"), grouplist}};
}

SimReply groupListReply(const QJsonArray &itemlist)
{
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeOk}, {QStringLiteral("itemlist"), itemlist}});
}

SimReply pointsRounds(ServiceHostSim &host, const SimRequest &request)
{
    if (!namesTheGame(request))
        return refused();
    QJsonArray itemlist;
    // One item per points round played so far: none before stage 3, all three from stage 6 on.
    for (const QList<QList<SimGameField::Entry>> &played : SimGameField::compute(host).pointsRounds)
        itemlist.append(round(host, played));
    return groupListReply(itemlist);
}

SimReply semifinal(ServiceHostSim &host, const SimRequest &request)
{
    if (!namesTheGame(request))
        return refused();
    const SimGameField field = SimGameField::compute(host);
    // Before stage 6 there are no pairs and itemlist is empty; after that it holds a single round
    // whose groups are the semifinal pairs.
    return groupListReply(field.semifinal.isEmpty() ? QJsonArray() : QJsonArray{round(host, field.semifinal)});
}

SimReply moveStage(ServiceHostSim &host, const SimRequest &request)
{
    bool ok = false;
    // A missing, non-numeric or out-of-range stage gets 400 with RetCode 2. The anchor stays put,
    // so the chosen stage's round becomes the one around the host's start and earlier rounds fall
    // whole days back; enrolments and likes are kept.
    const qint32 stage = request.param(QStringLiteral("stage")).toInt(&ok);
    if (!ok || !host.state().game.isStage(stage))
        return SimReply::json({{QStringLiteral("RetCode"), kRetCodeRefused}}, 400);
    host.state().game.stage = stage;
    return SimReply::json({{QStringLiteral("RetCode"), kRetCodeOk}, {QStringLiteral("Status"), stage}});
}

} // namespace

void SimGameEndpoints::install(ServiceHostSim &host)
{
    // Installing resets the competition to enrolment, with its round laid out around the moment of
    // installation.
    start(host, kEnrolment);
    const QString path = QStringLiteral("game.do");
    host.addHandler(path, QStringLiteral("getactivegame"),
                    [&host](const SimRequest &request) { return activeGame(host, request); });
    host.addHandler(path, QStringLiteral("getuseringame"),
                    [&host](const SimRequest &request) { return userInGame(host, request); });
    host.addHandler(path, QStringLiteral("getgameaward"), [&host](const SimRequest &) { return gameAward(host); });
    // The table pairs each method name with its handler function so one loop can register them
    // all.
    const std::pair<const char *, SimReply (*)(ServiceHostSim &, const SimRequest &)> actions[] = {
        {"likegame", likeGame},          {"joingame", joinGame},     {"getenrolluser", enrolledUsers},
        {"eliminatelist", qualifyingList}, {"pkuserlist", pointsRounds}, {"semifinaluserlist", semifinal}};
    for (const auto &entry : actions) {
        const auto action = entry.second; // clang 14 cannot capture a structured binding
        host.addHandler(path, QString::fromLatin1(entry.first),
                        [&host, action](const SimRequest &request) { return action(host, request); });
    }
    // The stage switch has its own path and no method name; it reads the stage from the stage
    // parameter.
    host.addHandler(QStringLiteral("sim/game"), QString(),
                    [&host](const SimRequest &request) { return moveStage(host, request); });
}

void SimGameEndpoints::start(ServiceHostSim &host, qint32 stage, const QDateTime &now)
{
    // The anchor is kept in milliseconds since the epoch, the unit of every window and of the
    // times the replies carry.
    host.state().game.start(stage, now.toMSecsSinceEpoch());
}
