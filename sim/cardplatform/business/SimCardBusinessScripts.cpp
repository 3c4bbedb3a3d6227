/*
 * Builds the APDU scripts for loading, personalising, reading load records and deleting the
 * transit application, and reads the card's answers to them. A load takes two runs:
 * initializeForLoad, then creditForLoad, which is built from that answer with loadMac2.
 * loadSequenceOf gives the sequence the card will record, so a later loadRecords run, read by
 * newestLoad, can tell whether that load took effect. outcomeOf turns any answer into done,
 * refused or unknown.
 */
#include "sim/cardplatform/business/SimCardBusinessScripts.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kTransitAid = {0xA0, 0x00, 0x00, 0x00, 0x03, 0x86, 0x98, 0x07, 0x01};
const Bytes kTerminal(6, 0x00);
// Both load rounds use this script id, and the record read uses the next one; the credit round is
// told apart by its sequence 00 02.
constexpr uint8_t kLoadScript = 0x30;
// INITIALIZE FOR LOAD is the second item of the first round, after the select.
constexpr uint8_t kInitializeForLoadId = 2;
constexpr uint8_t kLoadTransaction = 0x02;
// Balance, online sequence, key version, algorithm, random, MAC1.
constexpr size_t kInitializeAnswerSize = 16;
// File 0018: online sequence (2), balance (3), amount (4), transaction type,
// terminal (6), date and time (7); the card keeps ten, newest first.
constexpr uint8_t kDetailFile = 0x18;
constexpr uint8_t kDetailRecords = 10;
constexpr size_t kDetailRecordSize = 23;
constexpr size_t kDetailTypeAt = 9;
constexpr uint16_t kRecordNotFound = 0x6A83;

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

uint8_t bcd(int value)
{
    // Packs two decimal digits into one byte, so 59 becomes 0x59; value must be 0 to 99.
    return static_cast<uint8_t>((value / 10) << 4 | (value % 10));
}

Bytes bigEndian(uint32_t value)
{
    // Big-endian, so an amount of 1000 gives 00 00 03 E8.
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

Bytes selectTransitApplication()
{
    return concat({{0x00, 0xA4, 0x04, 0x00, 0x09}, kTransitAid});
}

// A list whose items are numbered from 1 in order, each expecting 90 00.
SimCardScript listOf(std::vector<Bytes> commands, uint8_t scriptNumber)
{
    std::vector<SimCardApdu> apdus;
    for (Bytes &command : commands) {
        SimCardApdu apdu;
        // Ids count from 1 in order. newestLoad relies on the select being id 1.
        apdu.id = static_cast<uint8_t>(apdus.size() + 1);
        apdu.command = std::move(command);
        apdus.push_back(std::move(apdu));
    }
    SimCardScript script = SimCardScript::ofList(std::move(apdus));
    script.scriptId = {0x00, 0x00, 0x00, scriptNumber};
    return script;
}

uint16_t statusWord(const Bytes &response)
{
    return static_cast<uint16_t>(response[response.size() - 2] << 8 | response.back());
}

} // namespace

namespace SimCardBusinessScripts {

SimCardScript initializeForLoad(uint32_t amount)
{
    // Lc 0B covers the byte 01, the 4-byte amount and the 6-byte terminal; the trailing 10 asks
    // for the 16 answer bytes.
    return listOf({selectTransitApplication(),
                   concat({{0x80, 0x50, 0x00, 0x02, 0x0B, 0x01}, bigEndian(amount), kTerminal, {0x10}})},
                  kLoadScript);
}

std::optional<SimCardScript> creditForLoad(const Bytes &loadKey, const SimCardScriptAnswer &initialized, uint32_t amount,
                                           std::time_t now)
{
    const SimCardApduResult *result = initialized.result(kInitializeForLoadId);
    // The response must be the 16-byte answer plus its status word, 18 bytes in all.
    if (!result || result->response.size() != kInitializeAnswerSize + 2)
        return std::nullopt;
    // Strips the status word, leaving the 16 bytes that loadMac2 indexes into.
    const Bytes answer(result->response.begin(), result->response.end() - 2);
    std::tm local{};
    localtime_r(&now, &local);
    const int year = local.tm_year + 1900;
    // The year is split into year / 100 and year % 100 so that each half fits one BCD byte; with
    // month, day, hour, minute and second this makes seven bytes.
    const Bytes stamp = {bcd(year / 100), bcd(year % 100), bcd(local.tm_mon + 1), bcd(local.tm_mday),
                         bcd(local.tm_hour), bcd(local.tm_min), bcd(local.tm_sec)};
    SimCardScript credit =
        listOf({concat({{0x80, 0x52, 0x00, 0x00, 0x0B}, stamp, loadMac2(loadKey, answer, amount, kTerminal, stamp)})},
               kLoadScript);
    // Same script id as the first round; the sequence 00 02 tells this round's answer apart from
    // the first round's.
    credit.sequence = {0x00, 0x02};
    return credit;
}

Bytes loadMac2(const Bytes &loadKey, const Bytes &initializeAnswer, uint32_t amount, const Bytes &terminal,
               const Bytes &dateTime)
{
    // Bytes 4 and 5 and bytes 8 to 11 are read, so an answer shorter than 12 bytes gives an empty
    // MAC.
    if (initializeAnswer.size() < 12)
        return {};
    const Bytes message = concat({Bytes(initializeAnswer.begin() + 8, initializeAnswer.begin() + 12),
                                  Bytes(initializeAnswer.begin() + 4, initializeAnswer.begin() + 6), bigEndian(amount),
                                  {kLoadTransaction}, terminal, dateTime});
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), loadKey.data(), static_cast<int>(loadKey.size()), message.data(), message.size(), digest,
              &length)
        || length < 4)
        return {};
    // Only the first four bytes of the digest are kept.
    return Bytes(digest, digest + 4);
}

std::vector<SimCardScript> personalisation()
{
    SimCardScript selectIssuer =
        SimCardScript::single({0x00, 0xA4, 0x04, 0x00, 0x08, 0xA0, 0x00, 0x00, 0x01, 0x51, 0x00, 0x00, 0x00});
    selectIssuer.scriptId = {0x00, 0x00, 0x00, 0x88};
    SimCardScript install =
        listOf({concat({{0x80, 0xE6, 0x0C, 0x00, 0x0F, 0x00, 0x00, 0x09}, kTransitAid, {0x01, 0x00, 0x02, 0xC9, 0x00}}),
                selectTransitApplication(), {0x80, 0xE2, 0x80, 0x00, 0x04, 0xDF, 0x01, 0x01, 0x00}},
               0x88);
    install.sequence = {0x00, 0x02};
    return {selectIssuer, install};
}

std::optional<uint16_t> loadSequenceOf(const SimCardScriptAnswer &initialized)
{
    const SimCardApduResult *result = initialized.result(kInitializeForLoadId);
    if (!result || result->response.size() != kInitializeAnswerSize + 2)
        return std::nullopt;
    // Bytes 4 and 5 hold the online sequence, big-endian; the load writes it plus one, so 00 07
    // gives 8. 0xFFFF wraps to 0 through the cast.
    return static_cast<uint16_t>((result->response[4] << 8 | result->response[5]) + 1);
}

SimCardScript loadRecords()
{
    std::vector<Bytes> commands = {selectTransitApplication()};
    for (uint8_t record = 1; record <= kDetailRecords; ++record)
        commands.push_back({0x00, 0xB2, record, static_cast<uint8_t>(kDetailFile << 3 | 0x04), 0x00});
    return listOf(std::move(commands), kLoadScript + 1);
}

NewestLoad newestLoad(const SimCardScript &script, const std::optional<SimCardScriptAnswer> &answer)
{
    using Found = NewestLoad::Found;
    // No answer, or one without results, leaves the default Unread.
    if (!answer || answer->results.empty())
        return {};
    for (const SimCardApduResult &result : answer->results) {
        const Bytes &response = result.response;
        if (response.size() < 2)
            return {};
        const uint16_t sw = statusWord(response);
        // Without the application, or past its last record, there is no load.
        if ((result.id == 1 && sw != 0x9000) || sw == kRecordNotFound)
            return {Found::None};
        if (sw != 0x9000)
            return {};
        // The select's own 90 00 carries no record.
        if (result.id == 1)
            continue;
        if (response.size() != kDetailRecordSize + 2)
            return {};
        // Records of other transaction types are skipped; the first load found is the newest,
        // since the card keeps its records newest first.
        if (response[kDetailTypeAt] != kLoadTransaction)
            continue;
        // Amount from bytes 5 to 8 and sequence from bytes 0 and 1, following the record layout
        // above.
        const uint32_t amount = uint32_t(response[5]) << 24 | uint32_t(response[6]) << 16 | uint32_t(response[7]) << 8
            | response[8];
        return {Found::Load, amount, static_cast<uint16_t>(response[0] << 8 | response[1])};
    }
    // Every record read and none a load; a run cut short tells nothing.
    return answer->results.back().id == script.apdus.back().id ? NewestLoad{Found::None} : NewestLoad{};
}

SimCardScript deleteApplication()
{
    SimCardScript script = SimCardScript::single(concat({{0x80, 0xE4, 0x00, 0x00, 0x0B, 0x4F, 0x09}, kTransitAid}));
    script.scriptId = {0x00, 0x00, 0x00, 0x84};
    return script;
}

Outcome outcomeOf(const SimCardScript &script, const std::optional<SimCardScriptAnswer> &answer)
{
    if (!answer)
        return Outcome::Unknown;
    if (answer->accepts(script))
        return Outcome::Done;
    // When the answer is not accepted, a plain item whose status word differs from its expected
    // one makes the outcome Refused; cycle items never count as refusals.
    for (const SimCardApduResult &result : answer->results) {
        const SimCardApdu *apdu = script.apdu(result.id);
        if (apdu && !apdu->cycle && result.response.size() >= 2 && statusWord(result.response) != apdu->expectedSw)
            return Outcome::Refused;
    }
    // A short run, a result that is too short, or an id that is not in the script ends here as
    // Unknown.
    return Outcome::Unknown;
}

} // namespace SimCardBusinessScripts
