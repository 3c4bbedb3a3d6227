// Reads arbitrary bytes as the competition cache's two files in Documents,
// as the competition page does at start. A file that is no JSON object
// holds nothing; one that names a competition gives it again (its texts
// unchanged) when it is written back and read again.
#include "FuzzRequire.h"
#include "platform/core/Sandbox.h"
#include "ranking/GameCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/pacelet-fuzz-XXXXXX")
                                                          : QDir::tempPath() + QStringLiteral("/pacelet-fuzz-XXXXXX"));
    static const bool home = (Sandbox::setHome(dir.path()), QDir().mkpath(Sandbox::documents()));
    if (!home)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (!put(GameCache::gamePath(), bytes) || !put(GameCache::awardPath(), bytes))
        return 0;
    const bool object = QJsonDocument::fromJson(bytes).isObject();
    const std::optional<Game> game = GameCache::cachedGame();
    const std::optional<GameAward> award = GameCache::cachedAward();
    require(object || (!game && !award));
    if (game) {
        require(GameCache::writeGame(QJsonDocument::fromJson(bytes).object()));
        const std::optional<Game> again = GameCache::cachedGame();
        require(again && again->gameName == game->gameName && again->nextGameUrl == game->nextGameUrl);
    }
    GameCache::remove();
    require(!GameCache::cachedGame() && !GameCache::cachedAward());
    return 0;
}
