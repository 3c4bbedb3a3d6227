/*
 * Fetches the company code and order source that requests carry from the XML configuration source,
 * copying the code's text byte for byte into the caller's vector, replacing its contents.
 */
#include "cardclient/core/msg_config.h"

#include "cardclient/core/FM_CONFIG.h"
#include "cardclient/core/FM_ERROR.h"

namespace {

constexpr size_t kCompanyCodeMax = 255;

} // namespace

int msg_company_code(std::vector<uint8_t> &code)
{
    std::string text;
    if (const int result = config_get_company_code(FM_CONFIG_SOURCE_XML, &text))
        return result;
    if (text.empty() || text.size() > kCompanyCodeMax)
        return FM_ERR_BAD_ARGUMENT;
    code.assign(text.begin(), text.end());
    return 0;
}

int msg_order_source(uint8_t &source)
{
    return config_get_order_source(FM_CONFIG_SOURCE_XML, &source);
}
