#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

// The one exception of the card client. It carries either an error id (every
// failed platform operation of the facade) or a reason text (the card reads).
class FMBusinessException : public std::exception
{
public:
    // Id form: a positive code is a platform status in BCD and is decoded
    // (see fm_error_id); zero and negative codes are kept as they are.
    static FMBusinessException initWithErrorId(int32_t code);
    // Reason form: no error id.
    static FMBusinessException initWithReason(std::string reason);

    // Always "FMBusinessException".
    const std::string &name() const;
    // The given text for the reason form, none for the id form.
    const std::optional<std::string> &reason() const { return m_reason; }
    // The user info's "errorId": present for the id form only.
    const std::optional<int32_t> &userInfoErrorId() const { return m_userInfoErrorId; }

    // The id, 0 for the reason form.
    int32_t errorId() const { return m_userInfoErrorId.value_or(0); }
    // The table's text for a nonzero id, else the reason ("" when none).
    std::string errorMessage() const;

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    FMBusinessException(std::optional<std::string> reason, std::optional<int32_t> errorId);

    std::optional<std::string> m_reason;
    std::optional<int32_t> m_userInfoErrorId;
    std::string m_what;
};
