#pragma once

#include "ranking/EliminatereUser.h"
#include "ranking/IntegralUser.h"
#include "ranking/QZUser.h"
#include "ranking/SemifinalUser.h"

#include <QList>
#include <QObject>

#include <optional>

// The participants of one stage of a competition, as the schedule review and
// the current-stage list show them: one request per stage, the reply stored
// as that stage's list, and the fixed places of the grouped stages (four
// groups of three in the points rounds, three pairs in the semifinal, three
// finalists). A reply for a stage no longer shown is dropped.
class GameStageList : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kFinalQzUserId = 335;

    explicit GameStageList(QObject *parent = nullptr);

    // Shows `stage` and asks for its list; stages outside 1 to 8 ask nothing.
    // Every list empties; until the reply the grouped stages show their
    // empty places.
    bool request(qint64 gameId, qint32 stage);
    qint32 stage() const { return m_stage; }

    // The table's shape: sections, rows per section, section titles.
    int numberOfSections() const;
    int numberOfRows(int section) const;
    QString titleForHeader(int section) const;

    // The entries the cells show; absent for an empty place.
    std::optional<QZUser> joinUser(int row) const;
    std::optional<EliminatereUser> eliminatereUser(int row) const; // qualifying and final
    std::optional<IntegralUser> integralUser(int section, int row) const;
    std::optional<SemifinalUser> semifinalUser(int section, int row) const;

    const QList<QZUser> &joinUserList() const { return m_joinUserList; }

signals:
    // The shown stage's reply was stored.
    void stored(qint32 stage);

private:
    void clear();
    void store(qint32 stage, const QJsonObject &reply);

    qint32 m_stage = 0;
    QList<QZUser> m_joinUserList;
    QList<EliminatereUser> m_eliminatereUserList;
    QList<QList<IntegralUser>> m_integralGroups;
    QList<QList<SemifinalUser>> m_semifinalGroups;
    QList<EliminatereUser> m_finalUserList;
};
