// Reads arbitrary reply bytes as the circle's records do: the moments of a
// moments reply, the comments under each, and the reply notices of the
// message list, with the texts the rows build from them. A moment's counts
// are the lengths of its arrays and never negative.
#include "FuzzRequire.h"
#include "circle/MomentRecord.h"
#include "circle/MomentsReply.h"
#include "circle/MyMessageData.h"
#include "circle/ReplyInfoData.h"
#include "platform/net/HttpClient.h"
#include "service/ServiceRequest.h"

#include <QJsonArray>

#include <cstddef>
#include <cstdint>

namespace {

void readMoments(const QJsonArray &moments)
{
    const QList<WFMessageBody> bodies = MomentRecord::toMessageBodies(moments);
    require(bodies.size() <= moments.size());
    for (const WFMessageBody &body : bodies) {
        require(body.favorCount == body.posterFavour.size());
        require(body.commentCount == body.posterReplies.size());
    }
}

void readNotices(const QJsonArray &entries)
{
    for (const QJsonValue &entry : entries) {
        ReplyInfoData::initWithDic(entry.toObject());
        const MyMessageData notice = MyMessageData::initWithDic(entry.toObject());
        const qint64 own = notice.toQzUserId.value_or(0);
        require(!notice.replyBoxText(own).isEmpty());
        require(notice.addressee(own) == QStringLiteral("我的") || !notice.toQzUserId);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const HttpRequest request = ServiceRequest::get(QStringLiteral("moments.do"), QStringLiteral("getmoments"));
    const HttpResult result = HttpClient::evaluate(request, 200, "application/json", body);
    const MomentsReply::Outcome outcome = MomentsReply::judge(result);
    require(outcome != MomentsReply::Outcome::Ok || result.ok());
    if (const std::optional<qint64> created = MomentsReply::createdMomentId(result))
        require(MomentsReply::accepted(result));
    if (!result.ok())
        return 0;
    readMoments(result.json.value(QLatin1String("moments")).toArray());
    for (const QString &key : result.json.keys())
        readNotices(result.json.value(key).toArray());
    return 0;
}
