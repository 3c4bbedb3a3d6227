/*
 * Drives the simulated competition through the service host. Players and their bound bands are
 * created directly in state, walk records are submitted into the time windows of the competition's
 * rounds, and the game.do endpoints are read back. The fixture keeps each user's MAC in m_macs so
 * walk() can submit under it, and keeps m_nextOffset so that successive walks start a second
 * apart. SimGameEndpoints::start must run before walk(), because walk() reads the round windows
 * from the game state. The tests use stages 1 to 8, reaching them either by starting there or
 * through the sim/game endpoint. SimGameActions adds the like, join and list requests.
 */
#include "service/ServiceRequest.h"
#include "sim/servicehost/SimGameEndpoints.h"
#include "tests/support/ServiceHostTest.h"

#include <QJsonArray>
#include <QTimeZone>

#include <functional>

namespace {

// A fixed start time with a fixed UTC offset, so the round windows are the same on every run.
const QDateTime kNow(QDate(2024, 3, 9), QTime(15, 0), QTimeZone(8 * 3600));
constexpr qint64 kHourMs = 3600 * 1000;
constexpr int kWalk = 1;

class SimGames : public ServiceHostTest
{
protected:
    // A user with a bound band; returns the user id.
    qint64 addUser(int index)
    {
        // The phone number is 1370000 followed by a four-digit index. The nickname carries the
        // index, and the award test checks it.
        SimAccounts::Account &account =
            host.state().accounts.create(QStringLiteral("1370000%1").arg(index, 4, 10, QLatin1Char('0')), "123456",
                                         QStringLiteral("选手%1").arg(index));
        // The MAC is C0FFEE followed by six hex digits of the index, upper-cased; for example,
        // index 11 gives C0FFEE00000B.
        const QString mac = QStringLiteral("C0FFEE%1").arg(index, 6, 16, QLatin1Char('0')).toUpper();
        host.state().devices.addDevice(QJsonObject{{"Mac", mac}, {"DeviceGroup", "1"}, {"FirmVer", "12"}});
        // Binds directly in state, without going through the bind endpoint's checks.
        host.state().devices.bind(account.userId, mac);
        m_macs.insert(account.userId, mac);
        return account.userId;
    }

    // A walk in a round's window as the current stage lays it out.
    void walk(qint64 userId, qint32 round, qint64 steps)
    {
        SimSteps::Record record;
        record.stepType = kWalk;
        record.steps = steps;
        // The walk starts one hour into the round's window plus one second per earlier walk, so no
        // two records share a start time; for example, the third walk starts at the window start +
        // 3600000 + 2000 ms. Each walk lasts ten minutes.
        record.startTime = host.state().game.window(round).startMs + kHourMs + m_nextOffset++ * 1000;
        record.endTime = record.startTime + 600 * 1000;
        host.state().steps.submit(m_macs.value(userId), record);
    }

    void moveTo(qint32 stage)
    {
        // The endpoint takes no method, and its reply's Status echoes the stage it moved to.
        const HttpResult moved = await(ServiceRequest::get("sim/game", QString(), {{"stage", QString::number(stage)}}));
        ASSERT_TRUE(moved.ok());
        ASSERT_EQ(moved.json.value("Status").toInt(), stage);
    }

    QJsonObject activeGame(qint64 userId)
    {
        const HttpResult result =
            await(ServiceRequest::get("game.do", "getactivegame", {{"qzuserid", QString::number(userId)}}));
        EXPECT_EQ(result.json.value("RetCode").toInt(-1), 0);
        // Uses the last entry of the reply's data array as the active game.
        return result.json.value("data").toArray().last().toObject();
    }

    // Reads one field from each standings entry, in listed order; UserId by default, or fields
    // such as FirstStep or finalScore.
    QList<qint64> standings(const char *key = "UserId")
    {
        const HttpResult result = await(ServiceRequest::get("game.do", "getuseringame", {{"gameid", "1"}}));
        EXPECT_EQ(result.json.value("RetCode").toInt(-1), 0);
        QList<qint64> ids;
        for (const QJsonValue &entry : result.json.value("data").toArray())
            ids.append(entry.toObject().value(QLatin1String(key)).toInteger());
        return ids;
    }

    // Always asks with the same user id; the tests expect the same winners whoever asks.
    HttpResult award() { return await(ServiceRequest::get("game.do", "getgameaward", {{"qzuserid", "335"}})); }

    // Fourteen players at `stage`: the qualifying ranks them 0 to 13; in the
    // points rounds the later of each group wins; the semifinal goes to the
    // later of each pair and the final to player 9, then 11, then 8.
    QList<qint64> fourteenPlayers(qint32 stage)
    {
        // The game must be started before walk() can read its round windows.
        SimGameEndpoints::start(host, stage, kNow);
        QList<qint64> ids;
        for (int i = 0; i < 14; ++i)
            ids.append(addUser(i));
        for (int i = 0; i < 14; ++i) {
            // Qualifying steps fall by 100 per index, so player 0 ranks first and player 13, with
            // 8700, ranks last. The next player's steps rise by 10 per index in rounds 3 to 5 and
            // in round 6. In round 7, player 9 has 3000 and the others have 1000+i, which puts 11
            // (1011) ahead of 8 (1008).
            walk(ids[i], 2, 10000 - 100 * i);
            for (qint32 round = 3; round <= 5; ++round)
                walk(ids[i], round, 1000 + 10 * i);
            walk(ids[i], 6, 500 + 10 * i);
            walk(ids[i], 7, i == 9 ? 3000 : 1000 + i);
        }
        return ids;
    }

    // The MAC each user was bound to, used by walk().
    QHash<qint64, QString> m_macs;
    // Grows with every walk so that start times stay distinct.
    int m_nextOffset = 0;
};

} // namespace

TEST_F(SimGames, StandingsFollowTheUploadedRecords)
{
    SimGameEndpoints::start(host, 2, kNow);
    const qint64 a = addUser(1), b = addUser(2), c = addUser(3);
    walk(a, 2, 3000);
    walk(b, 2, 5000);
    walk(c, 2, 1000);
    walk(c, 3, 90000); // a later round does not count in the qualifying
    // The qualifying ranks by steps, most first.
    EXPECT_EQ(standings(), (QList<qint64>{b, a, c}));
    EXPECT_EQ(standings("FirstStep"), (QList<qint64>{5000, 3000, 1000}));

    // This adds to c's earlier 1000 in round 2, giving the 5500 checked below and moving c from
    // last to first.
    walk(c, 2, 4500);
    EXPECT_EQ(standings(), (QList<qint64>{c, b, a})) << "a new record moves its user up";
    const QJsonObject game = activeGame(c);
    EXPECT_EQ(game.value("CurrentRank").toInteger(), 1);
    EXPECT_EQ(game.value("CurrentSteps").toInteger(), 5500);
    EXPECT_EQ(game.value("Alreadyin").toInt(), 1);
    EXPECT_EQ(game.value("JoinNum").toInt(), 3);
    // MeStatus 2 is what a ranked player shows in the qualifying stage.
    EXPECT_EQ(game.value("MeStatus").toInt(), 2);
    // The terminate time must fall between one and twelve hours after kNow.
    EXPECT_LE(game.value("CurrentTerminateTime").toInteger(), kNow.toMSecsSinceEpoch() + 12 * kHourMs);
    EXPECT_GE(game.value("CurrentTerminateTime").toInteger(), kNow.toMSecsSinceEpoch() + kHourMs);
}

TEST_F(SimGames, EnrolmentListsOnlyThoseWhoEnrolled)
{
    SimGameEndpoints::start(host, 1, kNow);
    const qint64 a = addUser(1), b = addUser(2);
    // Enrolment is set directly in state, bypassing joingame.
    host.state().game.enrolled = {b};
    EXPECT_EQ(standings(), (QList<qint64>{b}));
    EXPECT_EQ(activeGame(b).value("Alreadyin").toInt(), 1);
    EXPECT_EQ(activeGame(b).value("MeStatus").toInt(), 1);
    // A user who has not enrolled is not in, and JoinNum counts only the enrolled.
    EXPECT_EQ(activeGame(a).value("Alreadyin").toInt(), 0);
    EXPECT_EQ(activeGame(a).value("JoinNum").toInt(), 1);
    EXPECT_EQ(activeGame(a).value("Status").toInt(), 1);
}

TEST_F(SimGames, TheEnrolmentListHoldsEveryoneTheCardCountsAsJoined)
{
    SimGameEndpoints::start(host, 3, kNow);
    const qint64 a = addUser(1), b = addUser(2), c = addUser(3);
    host.state().game.enrolled = {c};
    // Past enrolment, every player with a band counts as joined, even those who never enrolled.
    const QJsonObject game = activeGame(a);
    EXPECT_EQ(game.value("Alreadyin").toInt(), 1);
    EXPECT_EQ(game.value("JoinNum").toInt(), 3);
    const HttpResult enrolled = await(ServiceRequest::get("game.do", "getenrolluser", {{"gameid", "1"}}));
    ASSERT_EQ(enrolled.json.value("RetCode").toInt(-1), 0);
    QList<qint64> ids;
    for (const QJsonValue &entry : enrolled.json.value("data").toArray())
        ids.append(entry.toObject().value("UserId").toInteger());
    EXPECT_EQ(ids, (QList<qint64>{c, a, b})) << "those who enrolled first, then the seeded players";
}

TEST_F(SimGames, TheFieldNarrowsByPointsPairsAndTheFinal)
{
    struct Case
    {
        // The stage the game starts at.
        qint32 stage;
        // How many entries the standings list.
        int listed;
        // The LeftNum the winner's card reports.
        int left;
        QList<int> first; // the leading players of the standings
    };
    // In every points round each group's last qualifier (8 to 11) wins and
    // its middle one (4 to 7) is second; equal points go by round steps.
    const Case cases[] = {{3, 12, 12, {11, 10, 9, 8, 7}},
                          {5, 12, 12, {11, 10, 9, 8, 7}},
                          {6, 6, 6, {11, 10, 9, 8, 5}},
                          {7, 3, 3, {9, 11, 8}}};
    // Accounts, bindings, steps and MACs are reset on each pass so every stage starts with
    // fourteen fresh players; the game itself is restarted by fourteenPlayers().
    for (const Case &c : cases) {
        host.state().accounts = SimAccounts();
        host.state().devices = SimDeviceBindings();
        host.state().steps = SimSteps();
        m_macs.clear();
        const QList<qint64> ids = fourteenPlayers(c.stage);
        const QList<qint64> listed = standings();
        // Twelve remain in the points rounds because the qualifying drops ranks 12 and 13.
        ASSERT_EQ(listed.size(), c.listed) << c.stage;
        for (qsizetype i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(listed[i], ids[c.first[i]]) << "stage " << c.stage << " place " << i;
        const QJsonObject winner = activeGame(ids[c.first[0]]);
        EXPECT_EQ(winner.value("LeftNum").toInt(), c.left) << c.stage;
        EXPECT_EQ(winner.value("JoinNum").toInt(), 14) << c.stage;
        // The winner shows MeStatus 4 in the points stages and 6 in the semifinal and final
        // stages.
        EXPECT_EQ(winner.value("MeStatus").toInt(), c.stage <= 5 ? 4 : 6) << c.stage;
        EXPECT_EQ(winner.value("CurrentRank").toInt(), 1) << c.stage;
        // Player 13 has the fewest qualifying steps.
        EXPECT_EQ(activeGame(ids[13]).value("MeStatus").toInt(), 3) << "knocked out in the qualifying";
        EXPECT_EQ(activeGame(ids[13]).value("Alreadyin").toInt(), 1);
    }
    // In the first points round the standings go by points.
    host.state().accounts = SimAccounts();
    host.state().devices = SimDeviceBindings();
    host.state().steps = SimSteps();
    fourteenPlayers(3);
    // After the first points round, the top four each have 3 points and the fifth has 1.
    EXPECT_EQ(standings("finalScore").mid(0, 5), (QList<qint64>{3, 3, 3, 3, 1}));
}

TEST_F(SimGames, TheAwardComesOnlyWithTheFinalAndNamesTheWinnersOnceOver)
{
    const QList<qint64> ids = fourteenPlayers(6);
    // Even with every record in place, the award is refused with RetCode 1 and no GameId in every
    // stage before the final.
    for (qint32 stage = 1; stage <= 6; ++stage) {
        moveTo(stage);
        const HttpResult early = award();
        EXPECT_EQ(early.json.value("RetCode").toInt(), 1) << stage;
        EXPECT_FALSE(early.json.contains("GameId")) << stage;
    }
    moveTo(7);
    EXPECT_EQ(award().json.value("data").toArray().size(), 3);
    EXPECT_EQ(award().json.value("GameId").toInt(), 1);

    // Finished: the records are laid out again with the final a day back.
    host.state().accounts = SimAccounts();
    host.state().devices = SimDeviceBindings();
    host.state().steps = SimSteps();
    m_macs.clear();
    // Stage 8 is the finished competition.
    const QList<qint64> players = fourteenPlayers(8);
    const QJsonArray winners = award().json.value("data").toArray();
    ASSERT_EQ(winners.size(), 3);
    const QList<int> order = {9, 11, 8};
    for (int place = 0; place < 3; ++place) {
        const QJsonObject winner = winners[place].toObject();
        EXPECT_EQ(winner.value("QzUserId").toInteger(), players[order[place]]) << place;
        EXPECT_EQ(winner.value("Nickname").toString(), QStringLiteral("选手%1").arg(order[place]));
        EXPECT_EQ(winner.value("GameNum").toInt(), 5) << "three points rounds, the semifinal and the final";
    }
    // Player 9 won its group three times (2 each), its pair (1) and the final (2).
    EXPECT_EQ(winners[0].toObject().value("KillPeopleNum").toInt(), 9);
    // After the finish, the champion shows MeStatus 8 with one player left.
    EXPECT_EQ(activeGame(players[9]).value("MeStatus").toInt(), 8);
    EXPECT_EQ(activeGame(players[9]).value("LeftNum").toInt(), 1);
    Q_UNUSED(ids);
}

TEST_F(SimGames, TheDevelopmentEndpointMovesOnlyToAStage)
{
    SimGameEndpoints::start(host, 3, kNow);
    // Out-of-range, non-numeric and empty stages get HTTP 400 and leave the stage as it was.
    for (const char *bad : {"0", "9", "x", ""}) {
        const HttpResult refused = await(ServiceRequest::get("sim/game", QString(), {{"stage", bad}}));
        EXPECT_EQ(refused.httpStatus, 400) << bad;
        EXPECT_EQ(host.state().game.stage, 3) << bad;
    }
    moveTo(5);
    EXPECT_EQ(host.state().game.stage, 5);
}

namespace {

class SimGameActions : public SimGames
{
protected:
    // Returns the RetCode as an integer, or -1 when it is missing; the game id defaults to 1.
    qint64 act(const char *method, qint64 userId, const QString &gameId = QStringLiteral("1"))
    {
        const HttpResult result =
            await(ServiceRequest::get("game.do", method, {{"qzuserid", QString::number(userId)}, {"gameid", gameId}}));
        return result.json.value("RetCode").toInteger(-1);
    }

    QJsonArray itemlist(const char *method)
    {
        const HttpResult result = await(ServiceRequest::get("game.do", method, {{"gameid", "1"}, {"gamestate", "1"}}));
        EXPECT_EQ(result.json.value("RetCode").toInt(-1), 0);
        // These lists answer under "itemlist" rather than "data".
        return result.json.value("itemlist").toArray();
    }

    // The group sizes of a round.
    static QList<qsizetype> sizes(const QJsonObject &round)
    {
        QList<qsizetype> result;
        for (const QJsonValue &group : round.value("grouplist").toArray())
            result.append(group.toObject().value("userlist").toArray().size());
        return result;
    }
};

} // namespace

TEST_F(SimGameActions, OneLikePerUser)
{
    SimGameEndpoints::start(host, 3, kNow);
    const qint64 first = addUser(1);
    const qint64 second = addUser(2);
    // In these tests, RetCode 2 marks each refused like.
    EXPECT_EQ(act("likegame", first), 0);
    EXPECT_EQ(act("likegame", first), 2) << "a second like is refused";
    // A like for game 9 is refused, since the game started here has id 1.
    EXPECT_EQ(act("likegame", second, "9"), 2) << "another competition";
    EXPECT_EQ(act("likegame", 99999), 2) << "an unknown user";
    // Liked is kept per user, while LikeCount is shared by everyone.
    EXPECT_EQ(activeGame(first).value("Liked").toInt(), 1);
    EXPECT_EQ(activeGame(second).value("Liked").toInt(), 0);
    EXPECT_EQ(activeGame(second).value("LikeCount").toInt(), 1);
}

TEST_F(SimGameActions, EnrolmentOnlyInTheEnrolmentStageAndOncePerUser)
{
    SimGameEndpoints::start(host, 1, kNow);
    const qint64 first = addUser(1);
    const qint64 second = addUser(2);
    EXPECT_EQ(activeGame(first).value("Alreadyin").toInt(), 0);
    EXPECT_EQ(act("joingame", first), 0);
    EXPECT_EQ(act("joingame", first), 2) << "once per user";
    EXPECT_EQ(activeGame(first).value("Alreadyin").toInt(), 1);
    // JoinNum counts the enrolled user for anyone who asks.
    EXPECT_EQ(activeGame(second).value("JoinNum").toInt(), 1);
    const HttpResult enrolled = await(ServiceRequest::get("game.do", "getenrolluser", {{"gameid", "1"}}));
    const QJsonArray data = enrolled.json.value("data").toArray();
    ASSERT_EQ(data.size(), 1);
    EXPECT_EQ(data.first().toObject().value("UserId").toInteger(), first);
    EXPECT_EQ(data.first().toObject().value("Nickname").toString(), "选手1");

    moveTo(2);
    // After moving to stage 2, joingame is refused.
    EXPECT_EQ(act("joingame", second), 2) << "enrolment has closed";
}

TEST_F(SimGameActions, ListsFollowTheFieldsGroups)
{
    fourteenPlayers(6);
    const HttpResult qualifying = await(ServiceRequest::get("game.do", "eliminatelist", {{"gameid", "1"}}));
    const QJsonArray standings = qualifying.json.value("data").toArray();
    // The qualifying list holds all fourteen players, eliminated ones included.
    ASSERT_EQ(standings.size(), 14);
    EXPECT_GT(standings.first().toObject().value("Steps").toInteger(), 0);
    EXPECT_GT(standings.first().toObject().value("UserId").toInteger(), 0);

    const QJsonArray rounds = itemlist("pkuserlist");
    ASSERT_EQ(rounds.size(), 3);
    for (const QJsonValue &round : rounds)
        EXPECT_EQ(sizes(round.toObject()), (QList<qsizetype>{3, 3, 3, 3}));
    const QJsonObject firstEntry =
        rounds.last().toObject().value("grouplist").toArray().first().toObject().value("userlist").toArray().first().toObject();
    EXPECT_TRUE(firstEntry.contains("Score"));
    EXPECT_TRUE(firstEntry.contains("Steps"));

    const QJsonArray semifinal = itemlist("semifinaluserlist");
    ASSERT_EQ(semifinal.size(), 1);
    // The semifinal pairs up six players.
    EXPECT_EQ(sizes(semifinal.first().toObject()), (QList<qsizetype>{2, 2, 2}));

    moveTo(4);
    // At stage 4, two points rounds exist and the semifinal has none.
    EXPECT_EQ(itemlist("pkuserlist").size(), 2) << "the rounds so far";
    EXPECT_TRUE(itemlist("semifinaluserlist").isEmpty());
}
