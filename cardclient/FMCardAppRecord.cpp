/*
 * Joins a trade record's fields into one labelled line, printing each number in decimal.
 */
#include "cardclient/FMCardAppRecord.h"

std::string FMCardAppRecord::description() const
{
    return std::to_string(tradeNo) + ":" + tradeDate + " " + tradeTime + " 终端:" + tradeDevice
        + ",交易类型:" + std::to_string(tradeType) + ",金额:" + std::to_string(amount)
        + ",余额:" + std::to_string(balance) + ",透支:" + std::to_string(overdraft);
}
