/*
 * Keeps the competition page's two replies as files in the sandbox's documents folder. Writes go
 * through QSaveFile, so a failed write leaves the previous file in place. Reads parse the whole
 * file and rebuild a Game or a GameAward from it. Both paths are built again on each call from the
 * documents folder.
 */
#include "ranking/GameCache.h"

#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

QString GameCache::gamePath()
{
    return QDir(Sandbox::documents()).filePath(kGameFile);
}

QString GameCache::awardPath()
{
    return QDir(Sandbox::documents()).filePath(kAwardFile);
}

namespace {

std::optional<QJsonObject> readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Text that does not parse gives a null document, which is not an object, so a corrupt file
    // reads as no cache.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

bool writeObject(const QString &path, const QJsonObject &reply)
{
    QSaveFile file(path);
    if (!Sandbox::openPrivateFile(file))
        return false;
    // Write errors are not checked here. QSaveFile remembers them, and commit then fails and
    // discards the temporary file.
    file.write(QJsonDocument(reply).toJson(QJsonDocument::Indented));
    return file.commit();
}

} // namespace

std::optional<Game> GameCache::cachedGame()
{
    const std::optional<QJsonObject> reply = readObject(gamePath());
    if (!reply)
        return std::nullopt;
    const QJsonArray data = reply->value(QLatin1String("data")).toArray();
    // The last element is taken, so a reply that lists several competitions yields its final one.
    if (data.isEmpty() || !data.last().isObject())
        return std::nullopt;
    return Game::initWithDic(data.last().toObject());
}

std::optional<GameAward> GameCache::cachedAward()
{
    const std::optional<QJsonObject> reply = readObject(awardPath());
    if (!reply)
        return std::nullopt;
    return GameAward::initWithDic(*reply);
}

bool GameCache::writeGame(const QJsonObject &reply)
{
    return writeObject(gamePath(), reply);
}

bool GameCache::writeAward(const QJsonObject &reply)
{
    return writeObject(awardPath(), reply);
}

void GameCache::remove()
{
    // The results are ignored, since a missing file is already the wanted state.
    QFile::remove(gamePath());
    QFile::remove(awardPath());
}
