/*
 * Builds the game.do request for each stage and parses its reply into the list that stage uses. It
 * then answers a table's questions about sections, rows and cells from the stored lists. request
 * records the shown stage and empties every list before sending. A reply is stored only when it
 * succeeded and its stage is still the one shown. The grouped stages report fixed section and row
 * counts whatever the reply held, and the cell accessors return nothing for a place the reply did
 * not fill.
 */
#include "ranking/GameStageList.h"

#include "ranking/GameStage.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

#include <QJsonArray>

namespace {

const QString kGamePath = QStringLiteral("game.do");
constexpr int kPointsGroups = 4;
constexpr int kPointsGroupSize = 3;
constexpr int kSemifinalGroups = 3;
constexpr int kSemifinalGroupSize = 2;
constexpr int kFinalists = 3;

HttpRequest stageRequest(qint64 gameId, qint32 stage)
{
    const QString id = QString::number(gameId);
    const QString gameid = QStringLiteral("gameid");
    const QString gamestate = QStringLiteral("gamestate");
    // Stages 3 to 5 fall to the default case and share pkuserlist. The round is chosen only when
    // the reply is stored, not in the request.
    switch (stage) {
    case GameStage::GameStageEnrolment:
        return ServiceRequest::get(kGamePath, QStringLiteral("getenrolluser"), {{gameid, id}});
    case GameStage::GameStageQualifying:
        return ServiceRequest::get(kGamePath, QStringLiteral("eliminatelist"), {{gameid, id}});
    case GameStage::GameStageSemifinal:
        return ServiceRequest::get(kGamePath, QStringLiteral("semifinaluserlist"),
                                   {{gameid, id}, {gamestate, QStringLiteral("1")}});
    case GameStage::GameStageFinal:
    case GameStage::GameStageOver:
        // The final's list is the award reply, asked for a fixed user.
        return ServiceRequest::get(kGamePath, QStringLiteral("getgameaward"),
                                   {{QStringLiteral("qzuserid"), QString::number(GameStageList::kFinalQzUserId)},
                                    {gameid, id}});
    default:
        return ServiceRequest::get(kGamePath, QStringLiteral("pkuserlist"),
                                   {{gameid, id}, {gamestate, QStringLiteral("1")}});
    }
}

template <typename Record, typename Make>
QList<Record> records(const QJsonArray &entries, Make make)
{
    QList<Record> list;
    // Non-object entries are skipped rather than read as empty records, so row indexes count only
    // the objects.
    for (const QJsonValue &entry : entries) {
        if (entry.isObject())
            list.append(make(entry.toObject()));
    }
    return list;
}

// The groups of one round of a group reply; none when the round is missing.
template <typename Record, typename Make>
QList<QList<Record>> groups(const QJsonObject &reply, int round, Make make)
{
    const QJsonArray items = reply.value(QLatin1String("itemlist")).toArray();
    // The reply holds rounds under "itemlist", each with groups under "grouplist" whose players
    // are under "userlist". For example, points round 2 (stage 4) reads itemlist[1].
    if (round < 0 || round >= items.size())
        return {};
    QList<QList<Record>> result;
    // Every group is appended, even an empty or non-object one, so section indexes follow the
    // reply's group order.
    for (const QJsonValue &group : items.at(round).toObject().value(QLatin1String("grouplist")).toArray())
        result.append(records<Record>(group.toObject().value(QLatin1String("userlist")).toArray(), make));
    return result;
}

template <typename Record>
std::optional<Record> at(const QList<QList<Record>> &groups, int section, int row)
{
    // Both levels are bounds-checked, so the table can ask for its fixed places before a reply
    // arrives or when the reply has fewer entries.
    if (section < 0 || section >= groups.size() || row < 0 || row >= groups.at(section).size())
        return std::nullopt;
    return groups.at(section).at(row);
}

template <typename Record>
std::optional<Record> at(const QList<Record> &list, int row)
{
    if (row < 0 || row >= list.size())
        return std::nullopt;
    return list.at(row);
}

} // namespace

GameStageList::GameStageList(QObject *parent)
    : QObject(parent)
{
}

bool GameStageList::request(qint64 gameId, qint32 stage)
{
    // The stage is set before sending, so a reply for an earlier pick fails the stage check in the
    // callback.
    m_stage = stage;
    // The points rounds share one list: a pick shows empty places, never
    // another round's players, until its own reply is stored.
    clear();
    if (!GameStage::isStage(stage))
        return false;
    ServiceRequest::send(stageRequest(gameId, stage), this, [this, stage](const HttpResult &result) {
        if (!result.ok() || ServiceResult::read(result.json) != RetCodeOk || stage != m_stage)
            return;
        store(stage, result.json);
        emit stored(stage);
    });
    return true;
}

void GameStageList::clear()
{
    m_joinUserList.clear();
    m_eliminatereUserList.clear();
    m_integralGroups.clear();
    m_semifinalGroups.clear();
    m_finalUserList.clear();
}

void GameStageList::store(qint32 stage, const QJsonObject &reply)
{
    // Only the enrolment, qualifying and final cases read "data". The grouped stages read
    // "itemlist" from the whole reply.
    const QJsonArray data = reply.value(QLatin1String("data")).toArray();
    switch (stage) {
    case GameStage::GameStageEnrolment:
        m_joinUserList = records<QZUser>(data, QZUser::initWithUserDic);
        break;
    case GameStage::GameStageQualifying:
        m_eliminatereUserList = records<EliminatereUser>(data, EliminatereUser::initWithDic);
        break;
    case GameStage::GameStageSemifinal:
        m_semifinalGroups = groups<SemifinalUser>(reply, 0, SemifinalUser::initWithDic);
        break;
    case GameStage::GameStageFinal:
    case GameStage::GameStageOver:
        m_finalUserList = records<EliminatereUser>(data, EliminatereUser::initWithDic);
        break;
    default:
        // Only stages 3 to 5 reach here, since request sends nothing for other values. They map to
        // rounds 0 to 2.
        m_integralGroups =
            groups<IntegralUser>(reply, stage - GameStage::GameStagePointsRound1, IntegralUser::initWithDic);
        break;
    }
}

int GameStageList::numberOfSections() const
{
    if (GameStage::isPointsRound(m_stage))
        return kPointsGroups;
    if (m_stage == GameStage::GameStageSemifinal)
        return kSemifinalGroups;
    // Stage 8 and values outside 1 to 8 report four sections, and numberOfRows gives each of them
    // no rows.
    return m_stage >= GameStage::GameStageEnrolment && m_stage <= GameStage::GameStageFinal ? 1 : kPointsGroups;
}

int GameStageList::numberOfRows(int) const
{
    switch (m_stage) {
    case GameStage::GameStageEnrolment:
        return int(m_joinUserList.size());
    case GameStage::GameStageQualifying:
        return int(m_eliminatereUserList.size());
    case GameStage::GameStageSemifinal:
        // These are fixed counts: the semifinal shows two rows per section and the final three,
        // whether filled or not.
        return kSemifinalGroupSize;
    case GameStage::GameStageFinal:
        return kFinalists;
    default:
        // Stage 8 falls here and shows no rows.
        return GameStage::isPointsRound(m_stage) ? kPointsGroupSize : 0;
    }
}

QString GameStageList::titleForHeader(int section) const
{
    static const char *const titles[] = {"第一组", "第二组", "第三组", "第四组"};
    const bool grouped = GameStage::isPointsRound(m_stage) || m_stage == GameStage::GameStageSemifinal;
    // Only grouped stages have titles. The points rounds use all four, and the semifinal's three
    // sections use the first three.
    if (!grouped || section < 0 || section >= numberOfSections())
        return QString();
    return QString::fromUtf8(titles[section]);
}

std::optional<QZUser> GameStageList::joinUser(int row) const
{
    return at(m_joinUserList, row);
}

std::optional<EliminatereUser> GameStageList::eliminatereUser(int row) const
{
    // Every stage but qualifying reads the finalists' list through this accessor.
    return at(m_stage == GameStage::GameStageQualifying ? m_eliminatereUserList : m_finalUserList, row);
}

std::optional<IntegralUser> GameStageList::integralUser(int section, int row) const
{
    return at(m_integralGroups, section, row);
}

std::optional<SemifinalUser> GameStageList::semifinalUser(int section, int row) const
{
    return at(m_semifinalGroups, section, row);
}
