#pragma once

#include <QString>

// Every key of the app's preference store, spelled as stored. Features read
// and write their keys directly through UserDefaults; these names only keep
// the spelling in one place (several keys are misspelt on purpose: stored
// preferences depend on them).
namespace PreferenceKeys {

// Login state and profile
inline const QString UserId = QStringLiteral("UserId");
inline const QString Nickname = QStringLiteral("Nickname");
inline const QString HeadImgUrl = QStringLiteral("headImgUrl");
inline const QString Province = QStringLiteral("province");
inline const QString City = QStringLiteral("city");
inline const QString SignText = QStringLiteral("signText");
inline const QString Hobby = QStringLiteral("Hobby");
inline const QString PhoneNumber = QStringLiteral("PhoneNumber");
inline const QString Sex = QStringLiteral("Sex");
inline const QString Height = QStringLiteral("Height");
inline const QString Weight = QStringLiteral("Weight");
inline const QString HealthPoints = QStringLiteral("healthPoints");
inline const QString Level = QStringLiteral("level");
inline const QString TotalSteps = QStringLiteral("totalSteps");
inline const QString Nextleveldistance = QStringLiteral("nextleveldistance");
inline const QString Admin = QStringLiteral("admin");
inline const QString LoginTime = QStringLiteral("loginTime");
inline const QString ClinetSubmited = QStringLiteral("clinetSubmited");

// Bound device and wearable settings
inline const QString LastWatch = QStringLiteral("last_watch");
inline const QString CurrentDeviceInfo = QStringLiteral("currentDeviceInfo");
inline const QString DeviceModel = QStringLiteral("deviceModel");
inline const QString DeviceVer = QStringLiteral("deviceVer");
inline const QString Watchversion = QStringLiteral("watchversion");
inline const QString Watchbattery = QStringLiteral("watchbattery");
inline const QString Watchlastsyncdate = QStringLiteral("watchlastsyncdate");
inline const QString Serverwatchversion = QStringLiteral("serverwatchversion");
inline const QString Serverwatchmodel = QStringLiteral("serverwatchmodel");
inline const QString QueryServerTime = QStringLiteral("QueryServerTime");
inline const QString AlarmDefault = QStringLiteral("alarmDefault");
inline const QString AlarmHour = QStringLiteral("alarmHour");
inline const QString AlarmMinite = QStringLiteral("alarmMinite");
inline const QString ScreenLightDefault = QStringLiteral("ScreenLightDefault");
inline const QString IncomingDefault = QStringLiteral("incomingDefault");

// Activity, sync and the outside health service
inline const QString SyncTime = QStringLiteral("syncTime");
// When a sync's step records last reached the host (ms since 1970): ranks
// asked before then were made without them.
inline const QString StepsUploadedTime = QStringLiteral("stepsUploadedTime");
inline const QString DownLoadStatus = QStringLiteral("downLoadStatus");
inline const QString TodayTime = QStringLiteral("todayTime");
inline const QString Checkupdate = QStringLiteral("checkupdate");
inline const QString SyncQQOpend = QStringLiteral("syncQQOpend");
inline const QString QQAcessToken = QStringLiteral("QQAcessToken");
inline const QString QQOpenid = QStringLiteral("QQOpenid");
inline const QString QQExperiendDate = QStringLiteral("QQExperiendDate");

// Today's rank snapshot
inline const QString Ranktime = QStringLiteral("ranktime");
inline const QString Rank = QStringLiteral("rank");
inline const QString Rankmiss = QStringLiteral("rankmiss");
inline const QString Ranktotal = QStringLiteral("ranktotal");

// Region table, moments and transit card
inline const QString Area = QStringLiteral("area");
inline const QString ProvinceArr = QStringLiteral("provinceArr");
inline const QString FirstMomentTime = QStringLiteral("firstMomentTime");
inline const QString RefreshFlag = QStringLiteral("refreshFlag");
// The card openings whose confirmation to the host has no known end: a list
// of {devicemac, seid}.
inline const QString TransitIssueUnconfirmed = QStringLiteral("transitIssueUnconfirmed");

// Body values written at start-up when absent.
inline constexpr int kDefaultHeightCm = 170;
inline constexpr int kDefaultWeightKg = 70;
inline constexpr int kDefaultSex = 0;

} // namespace PreferenceKeys
