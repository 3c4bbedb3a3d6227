/*
 * Rebuilds the whole competition field on every compute call from the enrolments, the accounts
 * with bound devices, and each user's steps in each round's window; nothing built here is stored.
 * Builder plays the stages in order up to the current one. The order matters: the points rounds
 * fill field.points, which decides the semifinal, and the semifinal winners left in left make up
 * the final. current ends as the standings of the stage in progress.
 */
#include "sim/servicehost/SimGameField.h"

#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimRankEndpoints.h"

#include <algorithm>

namespace {

constexpr int kQualified = 12;
constexpr int kGroups = 4;
constexpr int kSemifinalists = 6;
constexpr qint64 kGroupFirstPoints = 3;
constexpr qint64 kGroupSecondPoints = 1;
constexpr qint32 kQualifying = 2;
constexpr qint32 kPointsRound1 = 3;
constexpr qint32 kPointsRound3 = 5;
constexpr qint32 kSemifinal = 6;
constexpr qint32 kFinal = 7;
constexpr qint32 kOver = 8;

using Entry = SimGameField::Entry;

bool mostStepsFirst(const Entry &a, const Entry &b)
{
    // Equal steps put the lower user id first, so every compute gives the same order; e.g. users 7
    // and 3 with 900 steps each rank 3 then 7.
    return a.steps != b.steps ? a.steps > b.steps : a.userId < b.userId;
}

class Builder
{
public:
    Builder(ServiceHostSim &host, SimGameField &field)
        : m_host(host)
        , m_game(host.state().game)
        , m_field(field)
    {
    }

    void build()
    {
        enrolAndQualify();
        if (m_game.stage >= kPointsRound1)
            playPointsRounds();
        if (m_game.stage >= kSemifinal)
            playSemifinal();
        if (m_game.stage >= kFinal)
            playFinal();
    }

private:
    // The users by their steps in a stage's round.
    QList<Entry> byRoundSteps(const QList<qint64> &users, qint32 round) const
    {
        const SimGame::Window window = m_game.window(round);
        QList<Entry> entries;
        for (qint64 user : users)
            entries.append({user, SimRankEndpoints::userSteps(m_host, user, window.startMs, window.endMs),
                            m_field.points.value(user)});
        std::sort(entries.begin(), entries.end(), mostStepsFirst);
        return entries;
    }

    void enrolAndQualify()
    {
        QList<qint64> users = m_game.enrolled;
        // From qualifying on, every account with at least one bound device joins after the
        // enrolled users, in user id order.
        if (m_game.stage >= kQualifying) {
            QList<SimAccounts::Account> accounts = m_host.state().accounts.accounts();
            std::sort(accounts.begin(), accounts.end(),
                      [](const auto &a, const auto &b) { return a.userId < b.userId; });
            for (const SimAccounts::Account &account : accounts) {
                if (!users.contains(account.userId) && !m_host.state().devices.macsOf(account.userId).isEmpty())
                    users.append(account.userId);
            }
        }
        m_field.participants = users;
        m_field.left = users;
        // During enrolment, current ranks by steps in the enrolment round; from stage 2 on it
        // starts as the qualifying standings, which later stages replace.
        m_field.current = byRoundSteps(users, std::min(m_game.stage, kQualifying));
        if (m_game.stage >= kQualifying)
            m_field.qualifying = byRoundSteps(users, kQualifying);
    }

    void playPointsRounds()
    {
        QList<qint64> twelve;
        for (qsizetype i = 0; i < m_field.qualifying.size() && i < kQualified; ++i)
            twelve.append(m_field.qualifying.at(i).userId);
        m_field.left = twelve;
        for (int g = 0; g < kGroups; ++g) {
            QList<qint64> group;
            // Group g takes qualifying places g, g+4 and g+8, so group 0 holds the 1st, 5th and
            // 9th; with fewer than twelve qualifiers the later groups are short or empty.
            for (qsizetype place = g; place < twelve.size(); place += kGroups)
                group.append(twelve.at(place));
            m_field.groups.append(group);
        }
        const qint32 last = std::min(m_game.stage, kPointsRound3);
        for (qint32 round = kPointsRound1; round <= last; ++round) {
            QList<QList<Entry>> played;
            for (const QList<qint64> &group : std::as_const(m_field.groups))
                played.append(playGroup(group, round));
            m_field.pointsRounds.append(played);
        }
        if (m_game.stage <= kPointsRound3) {
            m_field.current = byRoundSteps(twelve, m_game.stage);
            // In the first points round the standings are reordered by points, stably, so equal
            // points keep the step order.
            if (m_game.stage == kPointsRound1)
                std::stable_sort(m_field.current.begin(), m_field.current.end(),
                                 [](const Entry &a, const Entry &b) { return a.points > b.points; });
        }
    }

    QList<Entry> playGroup(const QList<qint64> &group, qint32 round)
    {
        QList<Entry> order = byRoundSteps(group, round);
        for (qsizetype i = 0; i < order.size(); ++i) {
            const qint64 user = order.at(i).userId;
            // First and second score 3 and 1; each player counts one game, plus one kill for every
            // group member below them, e.g. 2, 1 and 0 kills in a group of three.
            m_field.points[user] += i == 0 ? kGroupFirstPoints : i == 1 ? kGroupSecondPoints : 0;
            m_field.gameNum[user] += 1;
            m_field.killPeopleNum[user] += order.size() - 1 - i;
        }
        // Entries then show each user's running total rather than the points of this round.
        for (Entry &entry : order)
            entry.points = m_field.points.value(entry.userId);
        return order;
    }

    void playSemifinal()
    {
        // The best six by points, then by qualifying place.
        QList<qint64> ranked = m_field.left;
        std::stable_sort(ranked.begin(), ranked.end(),
                         [&](qint64 a, qint64 b) { return m_field.points.value(a) > m_field.points.value(b); });
        ranked = ranked.mid(0, kSemifinalists);
        m_field.left.clear();
        // Pairs are first against sixth, second against fifth, third against fourth; the one with
        // more semifinal steps goes into left and on to the final.
        for (qsizetype i = 0; i < ranked.size() / 2; ++i) {
            const QList<Entry> pair = knockout({ranked.at(i), ranked.at(ranked.size() - 1 - i)}, kSemifinal);
            m_field.semifinal.append(pair);
            m_field.left.append(pair.first().userId);
        }
        // While the semifinal runs nobody is out yet, so all six stay in left.
        if (m_game.stage == kSemifinal) {
            m_field.left = ranked;
            m_field.current = byRoundSteps(ranked, kSemifinal);
        }
    }

    QList<Entry> knockout(const QList<qint64> &users, qint32 round)
    {
        // Knockout rounds give no points, only a game for each player and a kill for each one
        // ranked below.
        const QList<Entry> order = byRoundSteps(users, round);
        for (qsizetype i = 0; i < order.size(); ++i) {
            m_field.gameNum[order.at(i).userId] += 1;
            m_field.killPeopleNum[order.at(i).userId] += order.size() - 1 - i;
        }
        return order;
    }

    void playFinal()
    {
        m_field.final = knockout(m_field.left, kFinal);
        m_field.current = m_field.final;
        if (m_game.stage == kOver && !m_field.final.isEmpty())
            m_field.left = {m_field.final.first().userId};
    }

    ServiceHostSim &m_host;
    const SimGame &m_game;
    SimGameField &m_field;
};

} // namespace

SimGameField SimGameField::compute(ServiceHostSim &host)
{
    SimGameField field;
    Builder(host, field).build();
    return field;
}

qint64 SimGameField::rankOf(qint64 userId) const
{
    for (qsizetype i = 0; i < current.size(); ++i) {
        if (current.at(i).userId == userId)
            return i + 1;
    }
    return 0;
}

const SimGameField::Entry *SimGameField::currentEntry(qint64 userId) const
{
    for (const Entry &entry : current) {
        if (entry.userId == userId)
            return &entry;
    }
    return nullptr;
}
