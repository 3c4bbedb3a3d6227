/*
 * Sends the push client id for the stored user, once both a UserId and a client id exist. Only a
 * reply with RetCodeOk marks it as submitted; other replies leave the flag as it was.
 */
#include "account/ClientIdSubmission.h"

#include "account/AccountRequests.h"
#include "app/PreferenceKeys.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"
#include "platform/services/PushClient.h"
#include "platform/core/UserDefaults.h"

void ClientIdSubmission::submit(QObject *context, std::function<void()> handled)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // With nothing to send, `handled` never runs, because no request goes out.
    if (!defaults.contains(PreferenceKeys::UserId))
        return;
    const QString clientId = PushClient::shared().clientId();
    if (clientId.isEmpty())
        return;
    const QString userId = defaults.stringForKey(PreferenceKeys::UserId);
    ServiceRequest::send(AccountRequests::submitClientId(userId, clientId), context,
                         [handled = std::move(handled)](const HttpResult &result) {
                             // Only a reply that says so counts as accepted;
                             // anything else tries again at the next start.
                             if (result.ok() && ServiceResult::find(result.json) == RetCodeOk)
                                 UserDefaults::standardUserDefaults().setInteger(1, PreferenceKeys::ClinetSubmited);
                             // Runs after any reply or failure, but only when the callback itself
                             // runs.
                             if (handled)
                                 handled();
                         });
}
