#include "ranking/GameCache.h"

#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

QString GameCache::gamePath()
{
    return QDir(Sandbox::documents()).filePath(kGameFile);
}

QString GameCache::awardPath()
{
    return QDir(Sandbox::documents()).filePath(kAwardFile);
}

std::optional<Game> GameCache::cachedGame()
{
    QFile file(gamePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonArray data = document.object().value(QLatin1String("data")).toArray();
    if (data.isEmpty() || !data.last().isObject())
        return std::nullopt;
    return Game::initWithDic(data.last().toObject());
}
