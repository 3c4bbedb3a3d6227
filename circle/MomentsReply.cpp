#include "circle/MomentsReply.h"

#include "service/ServiceResult.h"

MomentsReply::Outcome MomentsReply::judge(const HttpResult &result)
{
    if (!result.ok())
        return Outcome::Failed;
    return ServiceResult::read(result.json) == RetCodeOk ? Outcome::Ok : Outcome::Refused;
}
