#pragma once

#include "platform/net/HttpResult.h"

#include <QString>

#include <optional>

// The reply of a step picture upload.
class StepPictureReply
{
public:
    // The picture's address on the host: only from a reply that arrived,
    // holds "RetCode" 0 and a non-empty "PicUrl" (a reply without either
    // records nothing, so a picture the host did not confirm never replaces
    // the row's picture).
    static std::optional<QString> picUrl(const HttpResult &result);
};
