/*
 * Builds and sends a change of one profile field to app.do. changeGet puts qzUserId ahead of the
 * caller's params. send judges the reply with succeeded, and only on success runs the caller's
 * store and posts ChangeMyInfo.
 */
#include "account/ProfileChange.h"

#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpResult.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

#include <QCoreApplication>

HttpRequest ProfileChange::changeGet(const QString &method, const HttpQuery &params)
{
    HttpQuery query;
    query.add(QStringLiteral("qzUserId"), ServiceRequest::userId());
    query.append(params);
    return ServiceRequest::get(QStringLiteral("app.do"), method, query);
}

bool ProfileChange::succeeded(const HttpResult &result)
{
    // A result that is not ok is refused before any code is read.
    return result.ok() && ServiceResult::find(result.json) == RetCodeOk;
}

void ProfileChange::send(const HttpRequest &request, Store store, std::function<void(bool)> done)
{
    // The application is the context: the reply outlives the editor page.
    ServiceRequest::send(request, QCoreApplication::instance(),
                         [store = std::move(store), done = std::move(done)](const HttpResult &result) {
                             const bool ok = succeeded(result);
                             if (ok) {
                                 // The store runs before the notification, so pages that reload on
                                 // ChangeMyInfo read the new value.
                                 store();
                                 NotificationCenter::defaultCenter().post(NotificationNames::ChangeMyInfo);
                             }
                             // done is optional and hears the outcome whether or not anything was
                             // stored.
                             if (done)
                                 done(ok);
                         });
}
