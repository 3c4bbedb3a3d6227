#pragma once

#include <functional>

class QObject;

// Tells the service host which push client id reaches the logged-in user
// (`push.do`, "submitclientid"). Sent only when a UserId is stored and the
// push client has an id; a reply with RetCode 0 stores clinetSubmited = 1,
// anything else changes nothing and is not reported.
class ClientIdSubmission
{
public:
    // The reply is dropped when `context` is gone by then; `handled` runs
    // after a reply (or failure) was handled.
    static void submit(QObject *context, std::function<void()> handled = {});
};
