#pragma once

class FMNfcosClientManager;

// What the card client's module hands the app through its one exported
// function, paceletCardClientEntry(): the module's own facade and its
// session. The app reaches the card client only through these, so it links no
// part of it (nor OpenSSL and TinyXML, which the module brings along when the
// transit pages first need it).
struct CardClientEntry
{
    // The module's single facade (FMNfcosClientManager::sharedInstance()).
    FMNfcosClientManager &(*sharedInstance)();
    // Drops the module's session: the next operation signs in anew (and
    // waits as it would before endWaits).
    void (*resetSession)();
    // Whether the module's session is signed in to the platform.
    bool (*signedIn)();
    // Ends every wait of the card client at once and for good (the app
    // quits): an operation under way ends soon, attempting nothing more.
    void (*endWaits)();
    // How long each exchange waits for each part of the platform's reply
    // (nfcos_set_reply_timeout); tests shorten it.
    void (*setReplyTimeout)(int milliseconds);
};
