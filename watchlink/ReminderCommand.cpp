#include "watchlink/ReminderCommand.h"

#include "app/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "watchlink/BleCentral.h"
#include "watchlink/ConnectReason.h"

#include <QPointer>

namespace {

QPointer<ReminderCommand> &pendingSlot()
{
    static QPointer<ReminderCommand> pending;
    return pending;
}

} // namespace

bool ReminderCommand::send(int reason)
{
    BleCentral &central = BleCentral::sharedInstanse();
    // A child of the central, so it goes with it.
    auto *command = new ReminderCommand(reason);
    command->setParent(&central);
    if (central.takeLink(reason, command) == BleCentral::Claim::Busy) {
        delete command;
        return false;
    }
    // The newer setting owns the link now: the earlier one just goes.
    delete pendingSlot().data();
    pendingSlot() = command;
    return true;
}

ReminderCommand *ReminderCommand::pending()
{
    return pendingSlot().data();
}

ReminderCommand::ReminderCommand(int reason)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(kHoldMs);
    connect(&m_hold, &Timer::timeout, this, &QObject::deleteLater);
    m_hold.start();
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    // A start that only made a new central manager scans once it is on, as
    // the page would have while it was there.
    centre.addMainThreadObserver(this, NotificationNames::BlePoweredOn, [this, reason](const Notification &) {
        BleCentral &central = BleCentral::sharedInstanse();
        if (central.connectReason() != reason || pending() != this)
            return;
        central.stopScan();
        central.startScan();
    });
    if (reason != ConnectReasonScreenLight)
        return;
    // The screen light is confirmed right after it went out.
    for (const QString &name : {NotificationNames::OpenScreenOK, NotificationNames::CloseScreenOK})
        centre.addObserver(this, name, [this](const Notification &) { deleteLater(); });
}

ReminderCommand::~ReminderCommand()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}
