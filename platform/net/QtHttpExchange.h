#pragma once

#include "platform/net/NetworkBackend.h"

class QNetworkAccessManager;

// One HTTP exchange through Qt's access manager, as NetworkBackend::sendHttp
// describes it: the body is taken from the reply as it arrives, so the
// request's limit and a small read buffer bound the memory a reply takes,
// however the peer sends it.
class QtHttpExchange
{
public:
    static void start(QNetworkAccessManager *manager, const HttpRequest &request, int timeoutMs,
                      std::function<void(const NetworkBackend::HttpReply &)> done);
};
