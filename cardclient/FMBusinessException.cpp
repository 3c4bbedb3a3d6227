#include "cardclient/FMBusinessException.h"

#include "cardclient/FMErrorId.h"
#include "cardclient/FMExceptionMapper.h"

FMBusinessException FMBusinessException::initWithErrorId(int32_t code)
{
    const int32_t id = fm_error_id(code);
    // A nonzero id reads as the table's text; an id of 0 has no reason either.
    return FMBusinessException(std::nullopt, id, id != 0 ? FMExceptionMapper::msgOfId(id) : std::string());
}
