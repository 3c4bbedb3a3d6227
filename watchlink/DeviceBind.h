#pragma once

#include "watchlink/BindReplyOutcome.h"

#include <QObject>
#include <QString>

// Asks the service host to bind a band to the user and applies its answer:
// the band becomes the current device, or its record is stored. The bind
// page may close before the answer comes, so one object of the application
// awaits every answer and applies it all the same; the page only shows it.
class DeviceBind : public QObject
{
    Q_OBJECT
public:
    static DeviceBind &shared();

    // Sends the bind of `mac` (the band's advertised model `model`, reached
    // by `path`); returns the number `replied` names.
    quint64 send(const QString &mac, const QString &model, BindReplyOutcome::Path path);

signals:
    // The host answered (`answered` false: no usable answer, nothing
    // changed) and `outcome` has been applied.
    void replied(quint64 bind, bool answered, const BindReplyOutcome &outcome);

private:
    explicit DeviceBind(QObject *parent = nullptr);
    static void apply(const BindReplyOutcome &outcome, const QString &model);

    quint64 m_last = 0;
};
