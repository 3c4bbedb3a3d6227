#include "cardclient/CardClientEntry.h"

#include "cardclient/FMNfcosClientManager.h"
#include "cardclient/core/FM_SESSION.h"
#include "cardclient/core/nfcos.h"
#include "cardclient/core/waits.h"

// What TransitCardClient looks up in the card client's module. The module is
// built with hidden visibility; this is the one function it exports.
extern "C" __attribute__((visibility("default"))) const CardClientEntry *paceletCardClientEntry()
{
    static const CardClientEntry entry = {&FMNfcosClientManager::sharedInstance, &session_reset_for_testing,
                                          &session_signed_in, &waits_end, &nfcos_set_reply_timeout};
    return &entry;
}
