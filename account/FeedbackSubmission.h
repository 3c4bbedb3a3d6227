#pragma once

#include <functional>

class QObject;
class QString;

// Sends the feedback text for the stored user. Whatever the host answers,
// or when it does not, `answered` runs (unless `context` is gone): the page
// closes either way and tells nothing.
class FeedbackSubmission
{
public:
    static void send(const QString &text, QObject *context, std::function<void()> answered);
};
