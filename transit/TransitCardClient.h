#pragma once

#include "platform/core/ModuleLoader.h"

#include <QString>
#include <QStringList>

#include <mutex>

class FMNfcosClientManager;
struct CardClientEntry;

// The card client as the transit pages use it. The card client lives in a
// module of its own, loaded the first time the transit code asks for it, so
// that OpenSSL and TinyXML are not loaded and relocated at every start, before
// the first page shows. Every user of the card client in the app (and the
// tests of transit) reaches the module's facade here: a facade of the app's
// own would be another instance with its own handler and session.
//
// A module that cannot be loaded raises the card client's own exception,
// FMBusinessException with the reason kUnavailable, which the card pages show
// as they show any failure of the card client; why it could not is told once
// on standard error.
class TransitCardClient
{
public:
    // The reason of the exception raised when the module cannot be loaded.
    static const char kUnavailable[];

    // The module beside the program, else the one the build made.
    TransitCardClient();
    // The first of `paths` that loads.
    explicit TransitCardClient(QStringList paths);

    // The module's facade, loading the module the first time; raises
    // FMBusinessException when it cannot be loaded.
    FMNfcosClientManager &facade();
    // Whether the module is loaded, loading it when it was not tried yet.
    bool load();
    // Why no path loaded; empty when one did or none was tried yet.
    QString problem() const;
    // Drops the card client's session (the next user starts signed out); a
    // module not loaded yet has none and is not loaded for it.
    void resetSession();
    // Whether the card client's session is signed in to the card platform
    // (false while the module is not loaded).
    bool signedIn();
    // Ends the card client's waits at once and for good (the app quits): an
    // operation under way stops waiting for the platform and attempts
    // nothing more; a module loaded after this starts with its waits ended.
    // A session reset lets them wait again.
    void endWaits();
    // Tests: each exchange waits `milliseconds` for each part of the
    // platform's reply (an ask that changes something waits longer), loading
    // the module when it is not loaded yet.
    void setReplyTimeoutForTesting(int milliseconds);
    static constexpr int kDefaultReplyTimeoutMs = 30000;

    // The process's card client.
    static TransitCardClient &shared();
    // Tests: the process's card client looks for its module at `paths` from
    // now on; empty, where the app looks for it.
    static void setPathsForTesting(const QStringList &paths);

    // The process's facade, reaching the band's card through the app's APDU
    // tunnel and the card platform through the configured files. Called on
    // the card worker at the start of every block: the facade's lock is held
    // for a whole script whose APDUs need the GUI thread, so the GUI thread
    // never takes it, and a block queued while another runs simply waits its
    // turn on the worker.
    static FMNfcosClientManager &prepared();

private:
    // The module's entry; null when it cannot be loaded or, with
    // `loading` false, when nothing asked for it yet.
    const CardClientEntry *entry(bool loading);

    mutable std::mutex m_lock;
    ModuleLoader m_module;
    bool m_waitsEnded = false;
};
