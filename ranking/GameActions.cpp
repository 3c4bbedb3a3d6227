/*
 * Sends the like and enroll requests and turns each reply into one signal that carries whether
 * RankingReply accepted it.
 */
#include "ranking/GameActions.h"

#include "ranking/RankingReply.h"
#include "ranking/RankingRequests.h"
#include "service/ServiceRequest.h"

GameActions::GameActions(QObject *parent)
    : QObject(parent)
{
}

quint64 GameActions::like(qint64 gameId)
{
    // Likes are numbered from 1. The lambda captures this copy, so each answer carries its own
    // number even when likes overlap.
    const quint64 like = ++m_likes;
    ServiceRequest::send(RankingRequests::likeGame(gameId), this, [this, like](const HttpResult &result) {
        emit likeAnswered(RankingReply::accepted(result), like);
    });
    return like;
}

void GameActions::enroll(qint64 gameId)
{
    ServiceRequest::send(RankingRequests::joinGame(gameId), this,
                         [this](const HttpResult &result) { emit enrollAnswered(RankingReply::accepted(result)); });
}
