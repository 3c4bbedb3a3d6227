/*
 * Builds the three transit GETs of traffic.do, each carrying the band's MAC as devicemac and the
 * card's SEID as seid in the query, with the card-call time-out. The two calls that make something
 * on the host are built through ServiceWriteRequest, and the read through ServiceRequest.
 */
#include "transit/TransitRequests.h"

#include "service/ServiceRequest.h"
#include "service/ServiceWriteRequest.h"

namespace {

HttpQuery cardQuery(const QString &deviceMac, const QString &seidHex)
{
    return {{QStringLiteral("devicemac"), deviceMac}, {QStringLiteral("seid"), seidHex}};
}

// Both make something on the host (the card's activation record, its
// opening): they go out once.
HttpRequest trafficGet(const QString &method, const QString &deviceMac, const QString &seidHex)
{
    HttpRequest request = ServiceWriteRequest::directGet(QStringLiteral("traffic.do"), method, cardQuery(deviceMac, seidHex));
    // Set after directGet returns, so it replaces whatever time-out the request was built with.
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

HttpRequest TransitRequests::issueRecord(const QString &deviceMac, const QString &seidHex)
{
    // Built as a plain ServiceRequest, unlike the two calls above, because reading the record
    // makes nothing on the host.
    HttpRequest request =
        ServiceRequest::directGet(QStringLiteral("traffic.do"), QStringLiteral("issuerecord"), cardQuery(deviceMac, seidHex));
    request.timeoutMs = ServiceRequest::kCardCallTimeoutMs;
    return request;
}
