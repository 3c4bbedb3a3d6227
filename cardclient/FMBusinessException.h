#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

// The one exception of the card client. It carries either an error id (every
// failed platform operation of the facade) or a reason text (the card reads).
//
// The app catches it from the card client's module, so everything the app
// uses of it is in this header and its type is visible across the module's
// boundary: the app's catch matches what the module throws, with no symbol of
// the module needed at link time. The id's text is looked up when the
// exception is made, where the table is (initWithErrorId).
class __attribute__((visibility("default"))) FMBusinessException : public std::exception
{
public:
    // Id form: a positive code is a platform status in BCD and is decoded
    // (see fm_error_id); zero and negative codes are kept as they are.
    static FMBusinessException initWithErrorId(int32_t code);
    // Reason form: no error id.
    static FMBusinessException initWithReason(std::string reason)
    {
        std::string message = reason;
        return FMBusinessException(std::move(reason), std::nullopt, std::move(message));
    }

    // Always "FMBusinessException".
    const std::string &name() const
    {
        static const std::string text = "FMBusinessException";
        return text;
    }
    // The given text for the reason form, none for the id form.
    const std::optional<std::string> &reason() const { return m_reason; }
    // The user info's "errorId": present for the id form only.
    const std::optional<int32_t> &userInfoErrorId() const { return m_userInfoErrorId; }

    // The id, 0 for the reason form.
    int32_t errorId() const { return m_userInfoErrorId.value_or(0); }

    // The id of a call whose ask went out and got no answer (a wait that ran
    // out, a link that broke): what the platform did is not known. An ask
    // that changes something is not sent again after it; a caller reads its
    // result back before asking again.
    static constexpr int32_t kNoAnswerErrorId = int32_t(0x800b0105u);
    bool answerLost() const { return errorId() == kNoAnswerErrorId; }
    // The table's text for a nonzero id, else the reason ("" when none).
    std::string errorMessage() const { return m_message; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    FMBusinessException(std::optional<std::string> reason, std::optional<int32_t> errorId, std::string message)
        : m_reason(std::move(reason))
        , m_userInfoErrorId(errorId)
        , m_message(std::move(message))
        , m_what(name() + ": " + std::to_string(this->errorId()) + " " + m_message)
    {
    }

    std::optional<std::string> m_reason;
    std::optional<int32_t> m_userInfoErrorId;
    std::string m_message;
    std::string m_what;
};
