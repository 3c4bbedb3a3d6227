/*
 * Sends the feedback text tagged with the stored user id, if any, and calls `answered` on any
 * outcome.
 */
#include "account/FeedbackSubmission.h"

#include "account/AccountRequests.h"
#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceRequest.h"

void FeedbackSubmission::send(const QString &text, QObject *context, std::function<void()> answered)
{
    const QVariant userId = UserDefaults::standardUserDefaults().objectForKey(PreferenceKeys::UserId);
    ServiceRequest::send(AccountRequests::feedback(userId, text), context,
                         [answered = std::move(answered)](const HttpResult &) { answered(); });
}
