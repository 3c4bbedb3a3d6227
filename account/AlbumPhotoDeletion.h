#pragma once

#include <QtGlobal>

#include <functional>

class HttpResult;
class QObject;

// Deletes one photo of the user's album on the service host. Only a reply
// whose RetCode is 1 confirms it; anything else leaves the album as it is.
class AlbumPhotoDeletion
{
public:
    // `deleted` runs once the host confirmed, unless `context` is gone.
    static void send(qint64 albumId, QObject *context, std::function<void()> deleted);
    static bool confirmed(const HttpResult &result);
};
