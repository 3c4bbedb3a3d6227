/*
 * Sends album.do delalbum for one album id and runs the callback only when the reply is ok and its
 * RetCode equals RetCodeAccepted.
 */
#include "account/AlbumPhotoDeletion.h"

#include "account/AccountRequests.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

bool AlbumPhotoDeletion::confirmed(const HttpResult &result)
{
    return result.ok() && ServiceResult::find(result.json) == RetCodeAccepted;
}

void AlbumPhotoDeletion::send(qint64 albumId, QObject *context, std::function<void()> deleted)
{
    ServiceRequest::send(AccountRequests::deleteAlbumPhoto(albumId), context,
                         [deleted = std::move(deleted)](const HttpResult &result) {
                             // A failed or refused deletion calls nothing and reports nothing.
                             if (confirmed(result))
                                 deleted();
                         });
}
