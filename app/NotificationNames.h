#pragma once

#include <QString>

// The names of the app's notifications, spelled exactly as posted and
// observed (several are not English words and must stay so). Unless a line
// says otherwise a notification carries no object and no user information.
// Delivery is synchronous on the posting thread; observers that touch
// widgets register with NotificationCenter::addMainThreadObserver.
namespace NotificationNames {

// BLE central and link state (posted on the main thread).
inline const QString BlePoweredOn = QStringLiteral("BlePoweredOn");
inline const QString BackToHomePageNotification = QStringLiteral("BackToHomePageNotification");
inline const QString BleSearched = QStringLiteral("ble_searched");
inline const QString BleConnected = QStringLiteral("ble_connected");
inline const QString BleTransmitting = QStringLiteral("ble_transmitting");
inline const QString CardConnect = QStringLiteral("card_connect");
inline const QString CardDisconnect = QStringLiteral("card_disconnect");

// Step sync (main thread): its progress and end are StepSyncExchange's
// signals; this one tells that a sync closed its link.
inline const QString SyncFinished = QStringLiteral("sync_finished");

// Alarms and screen light (main thread).
inline const QString AlarmReadOk = QStringLiteral("ALARM_READ_OK");
inline const QString AlarmSetOk = QStringLiteral("ALARM_SET_OK");
inline const QString SingleAlarmSetOk = QStringLiteral("alarmSetOK");
inline const QString OpenScreenOK = QStringLiteral("OpenScreenOK");
inline const QString CloseScreenOK = QStringLiteral("CloseScreenOK");

// Local store: refreshHomePage after downloaded step records are stored (or
// after an unbinding), cellImage after a step picture changed, insertDone
// after moments are cached; all on the main thread, where the store lives.
inline const QString RefreshHomePage = QStringLiteral("refreshHomePage");
inline const QString CellImage = QStringLiteral("cellImage");
inline const QString InsertDone = QStringLiteral("insertDone");
// dayRanksChanged after a write changed the stored day ranks (whoever asked
// for them); stepsUploaded after a sync's step records reached the host, so
// ranks asked before are worth asking again. Both on the main thread.
inline const QString DayRanksChanged = QStringLiteral("dayRanksChanged");
inline const QString StepsUploaded = QStringLiteral("stepsUploaded");

// Profile and circle (main thread; refreshCircle also from the cloud
// upload's completion).
inline const QString ChangeMyInfo = QStringLiteral("changeMyInfo");
inline const QString RefreshCircle = QStringLiteral("refreshCircle");
// momentPhotosStored: photos of an own moment reached the host, perhaps after
// the feed cached the moment without them; userInfo {"momentId": int64}.
inline const QString MomentPhotosStored = QStringLiteral("momentPhotosStored");
inline const QString MomentIdKey = QStringLiteral("momentId");
inline const QString DeviceListRefresh = QStringLiteral("deviceListRefresh");
// The host took a new photo of the user's album (main thread, no object):
// the own home page asks for the profile, and so the album, again.
inline const QString AlbumChanged = QStringLiteral("albumChanged");

// The device list made another bound band current (main thread, no object):
// Home syncs it.
inline const QString CurrentDeviceChanged = QStringLiteral("currentDeviceChanged");
// The current device, or what the phone keeps of it (its record, battery and
// firmware version), changed: a bind, a change of device, an unbind, a
// sync's report (main thread, no object). Pages that show it redraw.
inline const QString CurrentDeviceRecordChanged = QStringLiteral("currentDeviceRecordChanged");

// QQ login: the object is the QQ login singleton, observed for that sender
// only; getUserInfoResponse carries {"kResponse": the answer}. Posted on the
// QQ client's callback thread.
inline const QString LoginSuccessed = QStringLiteral("loginSuccessed");
inline const QString LoginFailed = QStringLiteral("loginFailed");
inline const QString GetUserInfoResponse = QStringLiteral("getUserInfoResponse");
inline const QString ResponseKey = QStringLiteral("kResponse");

// Transit card: vazev88, vazev100 and vazev101 from background threads,
// vazev1002 from the main thread.
inline const QString Vazev88 = QStringLiteral("vazev88");
inline const QString Vazev100 = QStringLiteral("vazev100");
inline const QString Vazev101 = QStringLiteral("vazev101");
inline const QString Vazev1002 = QStringLiteral("vazev1002");

} // namespace NotificationNames
