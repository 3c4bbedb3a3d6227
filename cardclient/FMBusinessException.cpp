#include "cardclient/FMBusinessException.h"

#include "cardclient/FMErrorId.h"
#include "cardclient/FMExceptionMapper.h"

FMBusinessException::FMBusinessException(std::optional<std::string> reason, std::optional<int32_t> errorId)
    : m_reason(std::move(reason))
    , m_userInfoErrorId(errorId)
{
    m_what = name() + ": " + std::to_string(this->errorId()) + " " + errorMessage();
}

FMBusinessException FMBusinessException::initWithErrorId(int32_t code)
{
    return FMBusinessException(std::nullopt, fm_error_id(code));
}

FMBusinessException FMBusinessException::initWithReason(std::string reason)
{
    return FMBusinessException(std::move(reason), std::nullopt);
}

const std::string &FMBusinessException::name() const
{
    static const std::string text = "FMBusinessException";
    return text;
}

std::string FMBusinessException::errorMessage() const
{
    if (errorId() != 0)
        return FMExceptionMapper::msgOfId(errorId());
    return m_reason.value_or(std::string());
}
