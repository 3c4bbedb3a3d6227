#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// What the bind page does with the service's answer to "appbinddevice", by
// the path that led to it: the band's key press, the only device found, or
// a row tapped in the list.
class BindReplyOutcome
{
public:
    enum class Path { KeyPress, Single, List };
    enum class Action {
        MakeCurrent, // the device becomes current: preferences and store
        StoreRecord, // the store gets the record; the current device stays
        Nothing,
    };

    Action action = Action::Nothing;
    bool success = false;     // the page shows success and closes
    QString text;             // what the HUD shows
    QVariantMap record;       // the device record, for MakeCurrent and StoreRecord

    // `model` is the code of the chosen device's advertised name. A success
    // code whose reply lacks a field of the record counts as a failure:
    // a record without them would be stored half.
    static BindReplyOutcome forReply(Path path, const QJsonObject &reply, const QString &model);
    // The DeviceRecord of the reply's fields and `model`; empty when a field is missing.
    static QVariantMap recordFromReply(const QJsonObject &reply, const QString &model);
};
