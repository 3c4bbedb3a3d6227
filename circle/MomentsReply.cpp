#include "circle/MomentsReply.h"

#include "service/ServiceResult.h"

MomentsReply::Outcome MomentsReply::judge(const HttpResult &result)
{
    if (!result.ok())
        return Outcome::Failed;
    return ServiceResult::read(result.json) == RetCodeOk ? Outcome::Ok : Outcome::Refused;
}

bool MomentsReply::accepted(const HttpResult &result)
{
    return result.ok() && ServiceResult::find(result.json) == RetCodeOk;
}

bool MomentsReply::unanswered(const HttpResult &result)
{
    return result.error == HttpResult::Error::Network || result.error == HttpResult::Error::TimedOut;
}

std::optional<qint64> MomentsReply::createdMomentId(const HttpResult &result)
{
    const QJsonValue id = result.json.value(QStringLiteral("MomentId"));
    if (!accepted(result) || !id.isDouble())
        return std::nullopt;
    return ServiceResult::integerValue(id);
}
