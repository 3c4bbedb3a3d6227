#pragma once

#include "platform/net/HttpRequest.h"

#include <QString>

// The service host's transit calls: GETs of `traffic.do` that bypass any
// cache, with the card-call time-out; the two writes go out once (each makes
// something on the host); the user id is not sent.
class TransitRequests
{
public:
    // Asks for the activation code of the card `seidHex` in the band `deviceMac`.
    static HttpRequest newIssueRecord(const QString &deviceMac, const QString &seidHex);
    // Tells the host that the card was opened.
    static HttpRequest issueSuccess(const QString &deviceMac, const QString &seidHex);
    // Reads whether the host holds that the card was opened (a read: it
    // changes nothing).
    static HttpRequest issueRecord(const QString &deviceMac, const QString &seidHex);
};
