#pragma once

#include "store/StoreHost.h"

// The app's side of the store: reads the standard preferences, keeps the
// day page count in WBMyInfoSingleton and posts refreshHomePage, cellImage
// and insertDone to the default notification centre; a store begun afresh
// clears the step download's SyncTime.
class AppStoreHost : public StoreHost
{
public:
    QString boundDeviceMac() const override;
    qint64 userId() const override;
    void stepRecordsDownloaded(qint64 dayPages) override;
    void stepPictureChanged() override;
    void storeStartedAfresh() override;
};
