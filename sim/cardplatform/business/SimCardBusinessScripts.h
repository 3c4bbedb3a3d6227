#pragma once

#include "sim/cardplatform/SimCardScript.h"
#include "sim/cardplatform/SimCardScriptAnswer.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

// The card scripts the simulated platform sends for its card operations, and
// how it reads their answers.
namespace SimCardBusinessScripts {
// A load runs in two rounds. The first selects the application and
// initialises the load of an amount (fen); the card answers with its
// balance, online sequence and a random.
SimCardScript initializeForLoad(uint32_t amount);
// The second credits it: CREDIT FOR LOAD with the date and time and the MAC2
// computed under the load key from the card's answer to the first round.
// Nothing when that answer is not one a card gives.
std::optional<SimCardScript> creditForLoad(const std::vector<uint8_t> &loadKey, const SimCardScriptAnswer &initialized,
                                           uint32_t amount, std::time_t now);
// The MAC2 of a load: HMAC-SHA256 under the load key over the card's random
// (bytes 8 to 11 of its INITIALIZE FOR LOAD answer) and online sequence
// (bytes 4 and 5), the amount, the transaction type 02, the terminal and the
// BCD date and time, cut to 4 bytes. The simulated card computes the same.
std::vector<uint8_t> loadMac2(const std::vector<uint8_t> &loadKey, const std::vector<uint8_t> &initializeAnswer,
                              uint32_t amount, const std::vector<uint8_t> &terminal, const std::vector<uint8_t> &dateTime);
// Personalises the transit card application: a single APDU that selects the
// issuer domain, then a list that installs and fills the application.
std::vector<SimCardScript> personalisation();
// The online sequence the card will write into the record of the load the
// answer initialised (the answer's + 1); nothing for an answer no card gives.
std::optional<uint16_t> loadSequenceOf(const SimCardScriptAnswer &initialized);
// Reads the card's transaction details (file 0018) from the newest on, to
// learn how an unfinished load ended.
SimCardScript loadRecords();
// The newest load record the answer to loadRecords() holds.
struct NewestLoad
{
    enum class Found {
        Load,
        // The card holds no load record (or no transit application).
        None,
        // The card did not answer, or not as a card does: nothing is known.
        Unread,
    };
    Found found = Found::Unread;
    uint32_t amount = 0;
    uint16_t sequence = 0;
};
NewestLoad newestLoad(const SimCardScript &script, const std::optional<SimCardScriptAnswer> &answer);
// Deletes the transit card application.
SimCardScript deleteApplication();

// How a card operation ended on the card.
enum class Outcome {
    // Every APDU ran and was answered as expected.
    Done,
    // The card answered an APDU with another status word: nothing after it
    // took effect.
    Refused,
    // No answer, or a run that stopped without a refusal: the card may or
    // may not have done it.
    Unknown,
};
Outcome outcomeOf(const SimCardScript &script, const std::optional<SimCardScriptAnswer> &answer);
} // namespace SimCardBusinessScripts
