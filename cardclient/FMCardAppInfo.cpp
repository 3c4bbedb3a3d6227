/*
 * Builds a readable summary of a card's transit application: its number, face id and balance, then
 * one description line per read record.
 */
#include "cardclient/FMCardAppInfo.h"

#include "cardclient/FMByteUtility.h"

std::string FMCardAppInfo::description() const
{
    std::string text = "卡应用序列号:" + FMByteUtility::stringFromData(cardAppNo) + ",卡面号:" + faceId
        + ",余额:" + std::to_string(balance) + "\n";
    if (records) {
        text += "交易记录:";
        for (const FMCardAppRecord &record : *records)
            text += record.description() + "\n";
    }
    return text;
}
