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
// Loads an amount (fen) onto the transit card: select the application,
// initialise the load, credit it.
SimCardScript load(uint32_t amount, std::time_t now);
// Personalises the transit card application: a single APDU that selects the
// issuer domain, then a list that installs and fills the application.
std::vector<SimCardScript> personalisation();
// Reads the card's last load record to learn how an unfinished load ended.
SimCardScript lastLoadRecord();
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
