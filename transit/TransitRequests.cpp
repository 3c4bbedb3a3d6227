#include "transit/TransitRequests.h"

#include "service/ServiceRequest.h"
#include "service/ServiceWriteRequest.h"

namespace {

// Both make something on the host (the card's activation record, its
// opening): they go out once.
HttpRequest trafficGet(const QString &method, const QString &deviceMac, const QString &seidHex)
{
    HttpRequest request = ServiceWriteRequest::directGet(QStringLiteral("traffic.do"), method,
                                                    {{QStringLiteral("devicemac"), deviceMac},
                                                     {QStringLiteral("seid"), seidHex}});
    request.timeoutMs = ServiceRequest::kCardCallTimeoutMs;
    return request;
}

} // namespace

HttpRequest TransitRequests::newIssueRecord(const QString &deviceMac, const QString &seidHex)
{
    return trafficGet(QStringLiteral("newissuerecordnormal"), deviceMac, seidHex);
}

HttpRequest TransitRequests::issueSuccess(const QString &deviceMac, const QString &seidHex)
{
    return trafficGet(QStringLiteral("issuesucess"), deviceMac, seidHex);
}
