/*
 * Registers the "app.do" profile-change handlers and the "album.do" delalbum handler. addChange
 * wraps each change with the shared qzUserId check and turns the change's bool result into RetCode
 * 0 or 1. number() builds changes that parse an integer and check it against an inclusive range
 * before storing it.
 */
#include "sim/servicehost/SimProfileEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"

#include <functional>

namespace {

using Change = std::function<bool(const SimRequest &, SimAccounts &, qint64 userId)>;

SimReply result(int code) { return SimReply::json(QJsonObject{{QStringLiteral("RetCode"), code}}); }

// A whole number within [low, high] stored under `field`.
Change number(const QString &param, const QString &field, qint64 low, qint64 high)
{
    // The range is inclusive at both ends. For example, for height 60..229 both 60 and 229 are
    // stored, while 230 or a non-numeric value is refused.
    return [=](const SimRequest &request, SimAccounts &accounts, qint64 userId) {
        bool ok = false;
        const qint64 value = request.queryValue(param).toLongLong(&ok);
        if (!ok || value < low || value > high)
            return false;
        return accounts.setProfileField(userId, field, value);
    };
}

void addChange(ServiceHostSim &host, const QString &method, Change change)
{
    // A qzUserId that is missing, non-numeric, zero or negative is refused before the change runs.
    // Otherwise the reply follows setProfileField's own success result.
    host.addHandler(QStringLiteral("app.do"), method, [&host, change](const SimRequest &request) {
        bool ok = false;
        const qint64 userId = request.queryValue(QStringLiteral("qzUserId")).toLongLong(&ok);
        if (!ok || userId <= 0)
            return result(SimProfileEndpoints::kRefused);
        return result(change(request, host.state().accounts, userId) ? SimProfileEndpoints::kOk
                                                                       : SimProfileEndpoints::kRefused);
    });
}

} // namespace

void SimProfileEndpoints::install(ServiceHostSim &host)
{
    addChange(host, QStringLiteral("changenickname"), [](const SimRequest &request, SimAccounts &accounts, qint64 userId) {
        // The nickname is stored as given, with no check on length or emptiness made here.
        return accounts.setProfileField(userId, QStringLiteral("Nickname"), request.queryValue(QStringLiteral("nickname")));
    });
    addChange(host, QStringLiteral("changesex"), number(QStringLiteral("sex"), QStringLiteral("Sex"), 1, 2));
    addChange(host, QStringLiteral("changeheight"), number(QStringLiteral("height"), QStringLiteral("Height"), 60, 229));
    addChange(host, QStringLiteral("changeweight"), number(QStringLiteral("weight"), QStringLiteral("Weight"), 25, 204));
    // Both province and city must be non-empty. Province is written first, and city only if that
    // write succeeded.
    addChange(host, QStringLiteral("changeprovincecity"), [](const SimRequest &request, SimAccounts &accounts, qint64 userId) {
        const QString province = request.queryValue(QStringLiteral("province"));
        const QString city = request.queryValue(QStringLiteral("city"));
        if (province.isEmpty() || city.isEmpty())
            return false;
        return accounts.setProfileField(userId, QStringLiteral("province"), province)
               && accounts.setProfileField(userId, QStringLiteral("city"), city);
    });
    // Deleting a photo answers 1 when it was there, else 2.
    host.addHandler(QStringLiteral("album.do"), QStringLiteral("delalbum"), [&host](const SimRequest &request) {
        // There is no qzUserId check here; the photo is removed from whichever user's album holds
        // that id. A non-numeric albumid answers 2.
        bool ok = false;
        const qint64 albumId = request.queryValue(QStringLiteral("albumid")).toLongLong(&ok);
        return result(ok && host.state().accounts.removeAlbumPhoto(albumId) ? kDeleted : kNotDeleted);
    });
    // The signature and the hobbies come as the raw UTF-8 body of a POST.
    // The field is copied out of the pair: clang 14 refuses to capture a structured binding.
    for (const auto &change : {std::pair{QStringLiteral("changesigntext"), QStringLiteral("signText")},
                               std::pair{QStringLiteral("changehobby"), QStringLiteral("Hobby")}}) {
        const QString field = change.second;
        addChange(host, change.first, [field](const SimRequest &request, SimAccounts &accounts, qint64 userId) {
            // Any verb other than POST is refused with 1. An empty POST body stores an empty text.
            if (request.verb != "POST")
                return false;
            return accounts.setProfileField(userId, field, QString::fromUtf8(request.body));
        });
    }
}
