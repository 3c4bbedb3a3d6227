// The facade's reads of the secure element and the transit application,
// sent as fixed APDUs through the app's handler.
#include "cardclient/FMNfcosClientManagerImpl.h"

#include "cardclient/FMBusinessException.h"
#include "cardclient/FMBytes.h"
#include "cardclient/FMCardTools.h"
#include "cardclient/FMEnumerations.h"

#include <openssl/rand.h>

#include <cstdio>
#include <iostream>

namespace {

// Fixed commands sent as they are; each answer's trailing status bytes, and where needed its size,
// are checked before its data is sliced.
const FMData kSelectIsd = {0x00, 0xA4, 0x04, 0x00, 0x08, 0xA0, 0x00, 0x00, 0x01, 0x51, 0x00, 0x00, 0x00};
const FMData kGetCplc = {0x80, 0xCA, 0x9F, 0x7F, 0x00};
const FMData kSelectAdf = {0x00, 0xA4, 0x04, 0x00, 0x09, 0xA0, 0x00, 0x00, 0x00, 0x03, 0x86, 0x98, 0x07, 0x01};
const FMData kReadBinary15 = {0x00, 0xB0, 0x95, 0x00, 0x00};
const FMData kSelect0007 = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x00, 0x07};
const FMData kSelect0018 = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x00, 0x18};
const FMData kInitializeForPurchase = {0x80, 0x50, 0x03, 0x02, 0x0B, 0x01, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F};
const FMData kInitializeForLoad = {0x80, 0x50, 0x00, 0x02, 0x0B, 0x01, 0x00, 0x00, 0x07, 0xD0,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// A well-formed load whose MAC no card accepts: the card's refusal (93 02)
// tells that the application takes loads at all.
const FMData kCreditForLoadProbe = {0x80, 0x52, 0x00, 0x00, 0x0B, 0x20, 0x20, 0x01, 0x01,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const FMData kCardStateHead = {0x00, 0x0A, 0x83, 0x04, 0x08};
// 15 data bytes followed by the two status bytes.
constexpr size_t kPurchaseAnswerSize = 15 + 2;
// Records 1 to 10 at most are read from each of the two record files.
constexpr int kMaxRecords = 10;
// The status that ends a record scan before its limit.
const uint8_t kRecordNotFound[2] = {0x6A, 0x83};
const uint8_t kMacInvalid[2] = {0x93, 0x02};

// A function-local static made on first use; setCardStateClock replaces it, and getCardAppState
// calls it to get "now".
std::function<std::time_t()> &cardStateClock()
{
    static std::function<std::time_t()> clock = [] { return std::time(nullptr); };
    return clock;
}

// The record number is cut to one byte; callers pass only 1 to kMaxRecords.
FMData readRecord(int number)
{
    return {0x00, 0xB2, uint8_t(number), 0x04, 0x00};
}

// A handler that gives no answer counts as a failed command and does not raise.
bool ends9000(const std::optional<FMData> &response)
{
    return response && FMBytes::isEnd9000Bytes(*response);
}

bool endsWith(const std::optional<FMData> &response, const uint8_t status[2])
{
    return response && FMBytes::isEndBytes(*response, status);
}

// Has no bounds check, so each caller compares the answer's size first; for example,
// getSeidForFmshChip needs 27 bytes before it reads bytes 23 to 26.
FMData slice(const FMData &data, size_t from, size_t count)
{
    return FMData(data.begin() + long(from), data.begin() + long(from + count));
}

std::string upperHex(const FMData &data, size_t from, size_t count)
{
    return FMCardTools::getLntFaceNoUid(slice(data, from, count));
}

[[noreturn]] void fail(const char *reason)
{
    throw FMBusinessException::initWithReason(reason);
}

// The card state's date (four bytes read as hexadecimal "yyyyMMdd"), as the
// local start of that day; none when it is no date.
std::optional<std::time_t> startOfDay(const FMData &response)
{
    // Bytes 1 to 4 become eight hex characters; any nibble from A to F fails the digit check, so
    // only decimal text gets through.
    const std::string text = upperHex(response, 1, 4);
    int year = 0, month = 0, day = 0;
    if (std::sscanf(text.c_str(), "%4d%2d%2d", &year, &month, &day) != 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // -1 lets mktime decide whether daylight saving applies on that day.
    date.tm_isdst = -1;
    const std::time_t start = std::mktime(&date);
    // mktime normalises out-of-range fields, so month 13 or day 32 turns into some other date;
    // comparing the fields afterwards rejects such input.
    if (start == -1 || date.tm_year != year - 1900 || date.tm_mon != month - 1 || date.tm_mday != day)
        return std::nullopt;
    return start;
}

} // namespace

template <typename Read>
auto FMNfcosClientManagerImpl::withChannel(Read read) -> decltype(read(std::declval<FMExternalApduHandler &>()))
{
    // A shared copy is held for the whole read, so a handler replaced meanwhile is not freed under
    // it.
    const std::shared_ptr<FMExternalApduHandler> handler = apduHandler();
    if (!handler)
        fail("ApduHandler通信适配为空");
    // A channel that is already open is refused rather than shared, and nothing is sent.
    if (handler->isConnect())
        fail("ApduHandler正在忙，请关闭通道后再尝试");
    // A failed connect raises before Release exists, so disConnect is called only for a channel
    // that opened.
    if (!handler->connect())
        fail("ApduHandler通信通道初始化连接失败");
    // Closed on every way out, the raised ones included.
    struct Release
    {
        FMExternalApduHandler &handler;
        ~Release() { handler.disConnect(); }
    } release{*handler};
    return read(*handler);
}

FMData FMNfcosClientManagerImpl::getSeidForFmshChip()
{
    return withChannel([](FMExternalApduHandler &card) {
        if (!ends9000(card.handle(kSelectIsd)))
            fail("选择ISD异常");
        const std::optional<FMData> cplc = card.handle(kGetCplc);
        if (!ends9000(cplc) || cplc->size() < 27)
            fail("CPLC获取异常");
        // The 8-byte SEID is CPLC bytes 15 to 18 followed by bytes 23 to 26.
        FMData seid = slice(*cplc, 15, 4);
        const FMData tail = slice(*cplc, 23, 4);
        seid.insert(seid.end(), tail.begin(), tail.end());
        return seid;
    });
}

std::optional<FMData> FMNfcosClientManagerImpl::getAppNo(int64_t)
{
    return withChannel([](FMExternalApduHandler &card) -> std::optional<FMData> {
        const std::optional<FMData> fci = card.handle(kSelectAdf);
        if (!ends9000(fci))
            fail("选择ADF失败");
        // An answer shorter than 42 bytes gives none instead of raising; otherwise bytes 34 to 41
        // are the number.
        if (fci->size() < 42)
            return std::nullopt;
        return slice(*fci, 34, 8);
    });
}

int64_t FMNfcosClientManagerImpl::getBalance(int64_t)
{
    return withChannel([](FMExternalApduHandler &card) {
        if (!ends9000(card.handle(kSelectAdf)))
            fail("选择应用失败");
        const std::optional<FMData> purse = card.handle(kInitializeForPurchase);
        if (!ends9000(purse))
            fail("获取余额指令失败");
        // Balance, online sequence, overdraft limit, key version, algorithm
        // and random: an answer of any other size is no purse answer (a
        // stray or late reply), and its bytes are no balance.
        if (purse->size() != kPurchaseAnswerSize)
            fail("获取交通卡余额时，响应数据无效");
        // Balance 1000 with overdraft limit 300 gives 700 fen; an overdraft limit above the
        // balance gives a negative result.
        const int64_t balance = FMBytes::toIntegerBytes(slice(*purse, 0, 4));
        const int64_t overdraft = FMBytes::toIntegerBytes(slice(*purse, 6, 3));
        std::cout << "balance:" << balance << "\no:" << overdraft << std::endl;
        return balance - overdraft;
    });
}

std::string FMNfcosClientManagerImpl::getFaceIDWithCardAppType(int64_t)
{
    return withChannel([](FMExternalApduHandler &card) {
        if (!ends9000(card.handle(kSelectAdf)))
            fail("选择ADF失败");
        const std::optional<FMData> file = card.handle(kReadBinary15);
        if (!ends9000(file))
            fail("读取15文件失败");
        if (file->size() < 20)
            fail("获取卡面号时，响应数据无效");
        // Bytes 16 to 19 of the file's answer are turned into the printed number.
        return FMCardTools::getSptccFaceIDUid(slice(*file, 16, 4));
    });
}

std::vector<FMCardAppRecord> FMNfcosClientManagerImpl::getCardAppRecordsWithCardAppType(int64_t)
{
    return withChannel([](FMExternalApduHandler &card) {
        if (!ends9000(card.handle(kSelectAdf)))
            fail("选择ADF失败");
        // The answer to this select is not checked before the records are read.
        card.handle(kSelect0007);
        std::map<std::string, int> cache;
        for (int n = 1; n <= kMaxRecords; ++n) {
            const std::optional<FMData> record = card.handle(readRecord(n));
            // A not-found status ends the scan, while a missing or short answer only skips that
            // number and the scan goes on.
            if (endsWith(record, kRecordNotFound))
                break;
            if (!record || record->size() < 16)
                continue;
            const int type = get07TradeTypeByte((*record)[0]);
            // Only positive types are cached, keyed by the decoded time in bytes 10 to 14; a later
            // record with the same time overwrites an earlier one.
            if (type > 0)
                cache[getDateTimeFile07Bytes(slice(*record, 10, 5))] = type;
        }
        card.handle(kSelect0018);
        std::vector<FMCardAppRecord> records;
        for (int n = 1; n <= kMaxRecords; ++n) {
            const std::optional<FMData> record = card.handle(readRecord(n));
            if (endsWith(record, kRecordNotFound))
                break;
            // Records shorter than 23 bytes, the size getRecordBytes needs, are dropped.
            if (record && record->size() >= 23)
                records.push_back(getRecordBytes(*record, cache));
        }
        return records;
    });
}

FMCardAppInfo FMNfcosClientManagerImpl::getCardAppInfoByType(int flags, int64_t cardAppType)
{
    FMCardAppInfo info;
    if (flags & 1) {
        // Each read opens and closes its own channel, so flag 1 alone uses two. A raise in any
        // read loses the fields already gathered, and a missing number becomes empty data.
        info.cardAppNo = getAppNo(cardAppType).value_or(FMData());
        info.faceId = getFaceIDWithCardAppType(cardAppType);
    }
    if (flags & 2)
        info.balance = getBalance(cardAppType);
    if (flags & 4)
        info.records = getCardAppRecordsWithCardAppType(cardAppType);
    return info;
}

int FMNfcosClientManagerImpl::getCardAppState(int64_t cardAppType)
{
    // Refused before any channel is opened.
    if (cardAppType == FMCardAppTypeLnt)
        fail("暂不支持岭南通应用查询业务");
    return withChannel([](FMExternalApduHandler &card) {
        // 1 means the application cannot be selected; 3 means file 15 cannot be read.
        if (!ends9000(card.handle(kSelectAdf)))
            return 1;
        if (!ends9000(card.handle(kReadBinary15)))
            return 3;
        FMData command = kCardStateHead;
        const FMData random = getRnd8Bytes();
        command.insert(command.end(), random.begin(), random.end());
        const std::optional<FMData> state = card.handle(command);
        if (ends9000(state) && state->size() >= 5) {
            const std::optional<std::time_t> until = startOfDay(*state);
            // 5 needs a nonzero first byte and a date whose local midnight is not earlier than
            // now, so once that day has begun the state is already 4.
            return (*state)[0] != 0 && until && *until >= cardStateClock()() ? 5 : 4;
        }
        // Without a usable state answer the load path is tried: a refused initialize gives 4.
        if (!ends9000(card.handle(kInitializeForLoad)))
            return 4;
        const std::optional<FMData> probe = card.handle(kCreditForLoadProbe);
        return endsWith(probe, kMacInvalid) || ends9000(probe) ? 5 : 4;
    });
}

FMData FMNfcosClientManager::getRnd8Bytes()
{
    FMData bytes(8);
    // RAND_bytes returns 1 only on success; any other value raises rather than returning unfilled
    // bytes.
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1)
        fail("随机数生成失败");
    return bytes;
}

void FMNfcosClientManager::setCardStateClock(std::function<std::time_t()> now)
{
    // An empty function puts the wall clock back instead of leaving a clock that cannot be called.
    cardStateClock() = now ? std::move(now) : [] { return std::time(nullptr); };
}

std::string FMNfcosClientManager::getDateTimeFile07Bytes(const FMData &b)
{
    // Fewer than 5 bytes give empty text.
    if (b.size() < 5)
        return {};
    // Packed bit fields: 12 bits of year, then 4 of month, 5 of day, 5 of hour, 6 of minute and 6
    // of second. Bytes 12 34 0B 40 00 give year 0x123 = 291, month 4, day 1, hour (3*256+0x40)>>6
    // = 13, minute 0 and second 0, so the text is "2910401130000".
    const int year = (b[0] * 256 + b[1]) >> 4;
    const int month = b[1] & 0x0F;
    const int day = b[2] >> 3;
    const int hour = ((b[2] & 0x07) * 256 + (b[3] & 0xC0)) >> 6;
    const int minute = b[3] & 0x3F;
    const int second = b[4] >> 2;
    char text[32];
    std::snprintf(text, sizeof text, "%d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
    return text;
}

int FMNfcosClientManager::get07TradeTypeByte(uint8_t code)
{
    // Maps the first byte of a 0007 record to a trade type; unlisted codes give
    // FMTradeTypeUnknown.
    switch (code) {
    case 0x01: case 0x05: case 0x09: return FMTradeTypeBus;
    case 0x06: case 0x07: case 0x11: return FMTradeTypeRail;
    case 0x03: case 0x95: case 0x99: return FMTradeTypeOnlineRecharge;
    case 0x14: return FMTradeTypeUnlabeled4;
    case 0x20: return FMTradeTypeMaglev;
    case 0x22: return FMTradeTypeOfflineRecharge;
    case 0x31: return FMTradeTypeFerry;
    case 0x41: case 0x42: return FMTradeTypeTaxi;
    case 0x51: return FMTradeTypeExpressway;
    case 0x52: return FMTradeTypeParking;
    case 0x63: return FMTradeTypeFuelStation;
    case 0x68: return FMTradeTypeUnlabeled15;
    default: return FMTradeTypeUnknown;
    }
}

int FMNfcosClientManager::get18TradeTypeBytes(uint8_t terminalType, uint8_t formerType)
{
    // Some codes differ from the 0007 mapping: 0x01 and 0x05 mean rail here but bus there. An
    // unlisted terminal type falls back on the former type, where 0x02 gives offline recharge.
    switch (terminalType) {
    case 0x01: case 0x05: case 0x11: return FMTradeTypeRail;
    case 0x09: return FMTradeTypeBus;
    case 0x14: return FMTradeTypeUnlabeled4;
    case 0x20: return FMTradeTypeMaglev;
    case 0x22: return FMTradeTypeOfflineRecharge;
    case 0x31: return FMTradeTypeFerry;
    case 0x41: return FMTradeTypeTaxi;
    case 0x51: return FMTradeTypeExpressway;
    case 0x52: return FMTradeTypeParking;
    case 0x63: return FMTradeTypeFuelStation;
    default: return formerType == 0x02 ? FMTradeTypeOfflineRecharge : FMTradeTypeUnlabeled14;
    }
}

FMCardAppRecord FMNfcosClientManager::getRecordBytes(const FMData &record, const std::map<std::string, int> &cache)
{
    FMCardAppRecord out;
    if (record.size() < 23)
        return out;
    // Offsets: number 0–1, signed balance 2–4, amount 5–8, former type 9, device 10–15 (terminal
    // type 12 lies inside it), date 16–19, time 20–22.
    out.tradeNo = FMBytes::toIntegerBytes(slice(record, 0, 2));
    out.tradeDate = upperHex(record, 16, 4);
    out.tradeTime = upperHex(record, 20, 3);
    out.amount = FMBytes::toIntBytes(slice(record, 5, 4));
    out.balance = FMBytes::toSignedIntBytes(record.data() + 2, 3);
    out.terminalTradeType = record[12];
    out.oriTradeType = record[9];
    // The cached 0007 type is used when its key text equals this record's date and time hex;
    // otherwise the type is derived from bytes 12 and 9.
    const auto cached = cache.find(out.tradeDate + out.tradeTime);
    out.tradeType = cached != cache.end() ? cached->second : get18TradeTypeBytes(record[12], record[9]);
    out.tradeDevice = upperHex(record, 10, 6);
    return out;
}
