#pragma once

#include "platform/net/HttpResult.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Judges the service host's transit replies.
class TransitReply
{
public:
    // What the card opening takes from a "newissuerecordnormal" reply:
    // `failure` is what the user reads when the host gave no code (the
    // request failed, was refused or the reply names none), and the opening
    // stops there; else `code` is the bytes of the upper-case hexadecimal
    // `actcode`, none when the text is not upper-case hexadecimal.
    struct ActivationCode
    {
        std::optional<QByteArray> code;
        QString failure;
    };
    static ActivationCode actCode(const HttpResult &result);
    // An "issuerecord" reply: whether the host holds the card's opening as
    // confirmed; nothing when the reply is no readable answer.
    static std::optional<bool> issueRecorded(const HttpResult &result);

    static inline const QString kNoConnectionText = QStringLiteral("开卡失败(无法连接服务器，请检查网络后重试)");
    static inline const QString kAskFailedText = QStringLiteral("开卡失败(获取激活码时网络中断，请重试)");
    static inline const QString kRefusedText = QStringLiteral("开卡失败(服务器未给出激活码)");
};
