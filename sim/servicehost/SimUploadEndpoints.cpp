/*
 * Registers the simulated host's upload endpoints. Three token requests record an UploadGrant of a
 * given kind ("album", "moment" or "log") in the host state and hand back its token. The cloud
 * form upload then looks that grant up and checks the key, the optional CRC-32 and, for a moment,
 * the target moment. It stores the file under "cloud/" and passes it on to the album or the moment
 * the grant names. Two direct picture uploads store files under "header" or "steppic"; an avatar
 * updates the user's profile, and a step picture becomes its segment's picture in SimSteps.
 */
#include "sim/servicehost/SimUploadEndpoints.h"

#include "platform/net/CloudUploadClient.h"
#include "sim/servicehost/ServiceHostSim.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Result codes the simulated endpoints answer with.
constexpr int kRetCodeOk = 0;
constexpr int kRetCodeRefused = 1;
// Picture indexes a moment accepts run from 1 to this number.
constexpr int kMomentPictures = 6;

const QByteArray kStorageContentType = "application/json";

SimReply retCode(int code) { return SimReply::json({{QStringLiteral("RetCode"), code}}); }

// Storage failures answer with an HTTP status and a compact JSON {"error": message} body, unlike
// the RetCode answers of the service endpoints.
SimReply storageError(int status, const QString &message)
{
    return SimReply::text(QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact),
                          status, kStorageContentType);
}

// The user id of a request, when it carries a decimal one.
std::optional<qint64> userIdOf(const SimRequest &request)
{
    bool ok = false;
    // An absent or non-decimal qzuserid leaves ok false, and the request is then treated as having
    // no user.
    const qint64 id = request.param(QStringLiteral("qzuserid")).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

ServiceHostSim::Handler tokenHandler(ServiceHostSim &host, const QString &kind)
{
    // The kind is fixed when the handler is built. The token carries what the later cloud upload
    // may do: momentid and picIndex become 0 when absent or not numeric, and an empty filename
    // lets that upload use any key.
    return [&host, kind](const SimRequest &request) {
        const auto userId = userIdOf(request);
        if (!userId)
            return retCode(kRetCodeRefused);
        ServiceHostState::UploadGrant grant;
        grant.kind = kind;
        grant.userId = *userId;
        grant.momentId = request.param(QStringLiteral("momentid")).toLongLong();
        grant.picIndex = request.param(QStringLiteral("picIndex")).toInt();
        grant.fileName = request.param(QStringLiteral("filename"));
        const QString token = host.state().issueUploadToken(grant);
        return SimReply::json({{QStringLiteral("RetCode"), kRetCodeOk}, {QStringLiteral("Uptoken"), token}});
    };
}

SimReply cloudUpload(ServiceHostSim &host, const SimRequest &request)
{
    if (request.verb != "POST")
        return storageError(405, QStringLiteral("only POST uploads"));
    const auto parts = request.multipart();
    if (!parts)
        return storageError(400, QStringLiteral("not a multipart form"));
    const SimMultipartPart *token = SimMultipart::find(*parts, "token");
    const SimMultipartPart *key = SimMultipart::find(*parts, "key");
    const SimMultipartPart *file = SimMultipart::find(*parts, "file");
    // The key part is optional; a missing token or file part is a 400 before any lookup.
    if (!token || !file)
        return storageError(400, QStringLiteral("token and file are required"));
    // The token is looked up and not removed, so the same grant answers every upload that presents
    // it.
    const auto grant = host.state().uploadTokens.constFind(QString::fromUtf8(token->data));
    if (grant == host.state().uploadTokens.constEnd())
        return storageError(401, QStringLiteral("invalid upload token"));
    // Without a key part, the file part's own file name becomes the object key.
    const QString objectKey = key ? QString::fromUtf8(key->data) : QString::fromUtf8(file->fileName);
    if (!grant->fileName.isEmpty() && grant->fileName != objectKey)
        return storageError(403, QStringLiteral("key does not match the token"));
    // The CRC part is optional. When it is present, its decimal text must equal the CRC-32 of the
    // file bytes; text that is not a number reads as 0.
    if (const SimMultipartPart *crc = SimMultipart::find(*parts, "crc32")) {
        if (crc->data.toULongLong() != CloudUploadClient::crc32(file->data))
            return storageError(406, QStringLiteral("crc32 not match"));
    }
    if (grant->kind == QLatin1String("moment")) {
        // A moment photo joins its moment at its index, when its poster asked.
        const SimMoments::Moment *moment = host.state().moments.find(grant->momentId);
        // A moment photo is refused when its moment is missing, deleted or another user's, or when
        // the index falls outside 1 to 6. The refusal comes before anything is stored.
        if (!moment || moment->deleted || moment->userId != grant->userId || grant->picIndex < 1
            || grant->picIndex > kMomentPictures)
            return retCode(kRetCodeRefused);
    }

    ServiceHostState::CloudObject object;
    object.key = objectKey;
    object.data = file->data;
    object.grant = *grant;
    object.id = host.state().nextId();
    // Only form fields named with the "x:" prefix are kept as the object's custom parameters, name
    // included.
    for (const SimMultipartPart &part : *parts) {
        if (part.name.startsWith("x:"))
            object.params.append({QString::fromUtf8(part.name), QString::fromUtf8(part.data)});
    }
    const QString path = QStringLiteral("cloud/") + objectKey;
    // The same bytes go into the served files under "cloud/<key>" and into the cloudObjects list
    // with their grant.
    host.state().files.insert(path, object.data);
    host.state().cloudObjects.append(object);

    // The storage passes on what the service's callback answered.
    QJsonObject reply{{QStringLiteral("RetCode"), kRetCodeOk}};
    // A log upload answers only RetCode; pictures also get their served address and object id.
    if (object.grant.kind != QLatin1String("log")) {
        reply.insert(QStringLiteral("PicUrl"), host.urlFor(path));
        reply.insert(QStringLiteral("PicId"), object.id);
    }
    if (object.grant.kind == QLatin1String("album"))
        host.state().accounts.addAlbumPhoto(object.grant.userId, object.id, host.urlFor(path));
    if (object.grant.kind == QLatin1String("moment"))
        host.state().moments.addPicture(object.grant.momentId, object.grant.picIndex, host.urlFor(path));
    SimReply answer = SimReply::json(reply);
    // Set explicitly so the reply carries the storage's content type, as storageError does.
    answer.contentType = kStorageContentType;
    return answer;
}

// The segment a step picture is sent for: a decimal start and the device's
// MAC; nothing when either is malformed.
std::optional<std::pair<QString, qint64>> stepSegmentOf(const SimRequest &request)
{
    bool ok = false;
    const QString start = request.param(QStringLiteral("starttime"));
    const qint64 startTime = start.toLongLong(&ok);
    const std::optional<QString> mac = SimSteps::normalizedMac(request.param(QStringLiteral("devicemac")));
    // toLongLong also accepts a sign, so this makes "+5" and "-5" fail; an empty start already
    // fails on ok.
    const bool digitsOnly = std::all_of(start.cbegin(), start.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ok || !digitsOnly || !mac)
        return std::nullopt;
    return std::make_pair(*mac, startTime);
}

// Keeps the step picture's address as the one of its device and start,
// replacing an earlier one.
void keepStepPicture(SimSteps &steps, const QString &mac, qint64 startTime, const QString &url)
{
    QList<SimSteps::Picture> &pictures = steps.pictures[mac];
    // At most one picture per device and start: an upload for a start that already has one
    // replaces it.
    pictures.removeIf([startTime](const SimSteps::Picture &p) { return p.startTime == startTime; });
    pictures.append(SimSteps::Picture{url, startTime});
}

// A multipart picture upload of the service host: the picture is kept under
// `folder`/<file name> and served from there. A step picture must name its
// segment and is kept as that segment's picture.
ServiceHostSim::Handler pictureUpload(ServiceHostSim &host, const QString &folder, bool answersUrl)
{
    return [&host, folder, answersUrl](const SimRequest &request) {
        const bool stepPicture = folder == QLatin1String("steppic");
        const auto segment = stepSegmentOf(request);
        // Checked before the body is parsed, so a step picture without a valid starttime and
        // devicemac is refused whatever it carries.
        if (stepPicture && !segment)
            return retCode(kRetCodeRefused);
        const auto parts = request.multipart();
        const SimMultipartPart *file = parts ? SimMultipart::find(*parts, "file") : nullptr;
        // Besides POST, a decimal user id and a named, non-empty file, the file name may hold no
        // '/', so the file lands directly under the folder.
        if (request.verb != "POST" || !userIdOf(request) || !file || file->fileName.isEmpty() || file->data.isEmpty()
            || file->fileName.contains('/'))
            return retCode(kRetCodeRefused);
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(file->fileName);
        host.state().files.insert(path, file->data);
        // A new avatar becomes the user's picture for a later login.
        if (folder == QLatin1String("header"))
            host.state().accounts.setProfileField(*userIdOf(request), QStringLiteral("headImgUrl"), host.urlFor(path));
        if (stepPicture)
            keepStepPicture(host.state().steps, segment->first, segment->second, host.urlFor(path));
        QJsonObject reply{{QStringLiteral("RetCode"), kRetCodeOk}};
        // The step picture answers its address; the avatar answers only RetCode.
        if (answersUrl)
            reply.insert(QStringLiteral("PicUrl"), host.urlFor(path));
        return SimReply::json(reply);
    };
}

} // namespace

void SimUploadEndpoints::install(ServiceHostSim &host)
{
    // The album and storage token requests share the method name "picuptoken" and differ only by
    // path and by the grant kind they record.
    host.addHandler(QStringLiteral("album.do"), QStringLiteral("picuptoken"), tokenHandler(host, QStringLiteral("album")));
    host.addHandler(QStringLiteral("storage.do"), QStringLiteral("picuptoken"),
                    tokenHandler(host, QStringLiteral("moment")));
    host.addHandler(QStringLiteral("log.do"), QStringLiteral("loguptoken"), tokenHandler(host, QStringLiteral("log")));
    // An empty method registers the handler for the path whatever method the request names.
    host.addHandler(QStringLiteral("cloud"), QString(),
                    [&host](const SimRequest &request) { return cloudUpload(host, request); });
    host.addHandler(QStringLiteral("FileUpload.action.do"), QString(),
                    pictureUpload(host, QStringLiteral("header"), false));
    host.addHandler(QStringLiteral("StepPicUpload.action.do"), QString(),
                    pictureUpload(host, QStringLiteral("steppic"), true));
}
