#pragma once

#include "platform/net/NetworkBackend.h"

class QNetworkAccessManager;

// One download through Qt's access manager, as NetworkBackend::download
// describes it: the body is taken from the reply as it arrives and the
// download is ended once it would pass its limit.
class QtDownload
{
public:
    // Returns the call that ends the download early.
    static std::function<void()> start(QNetworkAccessManager *manager, const QUrl &url,
                                       const NetworkBackend::DownloadLimits &limits,
                                       std::function<void(const NetworkBackend::Download &)> done);
};
