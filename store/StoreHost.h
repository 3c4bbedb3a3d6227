#pragma once

#include <QString>

// Everything the store takes from the rest of the app and tells it back: the
// two preferences it reads and the three changes it announces. The store
// calls it on its own thread, never inside a transaction, so an
// implementation may use the store again.
class StoreHost
{
public:
    virtual ~StoreHost() = default;

    // The bound device's MAC (last_watch); empty when none is bound.
    virtual QString boundDeviceMac() const = 0;
    // The logged-in user's id (UserId); 0 when nobody is logged in.
    virtual qint64 userId() const = 0;

    // Downloaded step records, or new downloaded step pictures, were
    // stored; the Home tab now has `dayPages` day pages.
    virtual void stepRecordsDownloaded(qint64 dayPages) = 0;
    // A step picture's address was set or added.
    virtual void stepPictureChanged() = 0;
    // A damaged or newer file was moved aside and the store began afresh:
    // what the service holds must come down again from the start.
    virtual void storeStartedAfresh() = 0;
};
