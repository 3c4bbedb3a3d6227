#pragma once

#include <cstdint>
#include <map>
#include <string>

// The card client's error texts: the platform's statuses (decoded to decimal)
// and the terminal side's codes, each with the message the user sees.
class FMExceptionMapper
{
public:
    // The text for an id, or "未知错误" when the table has none.
    static const std::string &msgOfId(int32_t errorId);

    // FMErrorMessageTable: built on first use, thread-safely, and kept for
    // the life of the process; read-only afterwards.
    static const std::map<int32_t, std::string> &errorMessageTable();

    static const std::string &unknownErrorText();
};
