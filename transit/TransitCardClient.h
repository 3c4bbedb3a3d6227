#pragma once

class FMNfcosClientManager;

// The card client as the transit pages use it: it reaches the band's card
// through the app's APDU tunnel and the card platform through the configured
// files. Called on the card worker at the start of every block: the facade's
// lock is held for a whole script whose APDUs need the GUI thread, so the GUI
// thread never takes it, and a block queued while another runs simply waits
// its turn on the worker.
class TransitCardClient
{
public:
    static FMNfcosClientManager &prepared();
};
