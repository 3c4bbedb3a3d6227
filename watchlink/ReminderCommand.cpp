#include "watchlink/ReminderCommand.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "watchlink/ConnectReason.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace {

QString keyFor(int reason);

// One command per setting: the call reminder (on, or its pairing switched
// off) and raise-to-light wait side by side.
QPointer<ReminderCommand> &pendingSlot(int reason)
{
    static QHash<QString, QPointer<ReminderCommand>> pending;
    return pending[keyFor(reason)];
}

UserDefaults &defaults()
{
    return UserDefaults::standardUserDefaults();
}

QString keyFor(int reason)
{
    return reason == ConnectReasonScreenLight ? PreferenceKeys::ScreenLightDefault : PreferenceKeys::IncomingDefault;
}

} // namespace

bool ReminderCommand::send(int reason, bool on)
{
    BleCentral &central = BleCentral::sharedInstanse();
    // A second change of a setting before the first reached the band keeps
    // the value from before both, to be put back if neither does.
    ReminderCommand *earlier = pending(reason);
    const bool before = earlier && !earlier->reachedTheBand() ? earlier->m_before : defaults().boolForKey(keyFor(reason));
    // A child of the central, so it goes with it.
    auto *command = new ReminderCommand(reason, before);
    command->setParent(&central);
    // The order counts: a link already held sends the negation of the value
    // stored now (the old one) inside the claim; a new link sends the value
    // stored below once it is ready.
    const BleCentral::Claim claim =
        central.takeLinkOrWait(reason, command, BleCentral::kWaitLimitMs,
                                  [command](BleCentral::Claim settled) { command->linkSettled(settled); },
                                  BleCentral::Start::Owner);
    if (claim == BleCentral::Claim::Busy) {
        delete command;
        return false;
    }
    // The confirmation is counted from the moment the command has the link:
    // a wait behind a sync is not the band failing to answer.
    if (claim == BleCentral::Claim::Taken) {
        command->linkTaken();
        central.startScan();
    }
    // The newer change of the same setting replaces the earlier one; a
    // command for the other setting goes on.
    if (earlier != command)
        delete earlier;
    pendingSlot(reason) = command;
    command->store(on);
    return true;
}

ReminderCommand *ReminderCommand::pending(int reason)
{
    return pendingSlot(reason).data();
}

ReminderCommand::ReminderCommand(int reason, bool before)
    : m_reason(reason)
    , m_before(before)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(kHoldMs);
    connect(&m_hold, &Timer::timeout, this, &ReminderCommand::holdEnded);
    m_confirm.setSingleShot(true);
    m_confirm.setInterval(kConfirmMs);
    connect(&m_confirm, &Timer::timeout, this, &ReminderCommand::confirmTimedOut);
    m_relink.setInterval(kRelinkMs);
    connect(&m_relink, &Timer::timeout, this, &ReminderCommand::relink);
    connect(&BleCentral::sharedInstanse(), &BleCentral::actionDelivered, this, [this](QObject *owner) {
        if (owner == this) {
            m_delivered = true;
            m_relink.stop();
        }
    });
    connect(&BleCentral::sharedInstanse(), &BleCentral::linkLostBeforeAction, this, [this](QObject *owner) {
        if (owner == this)
            linkLost();
    });
    connect(&BleCentral::sharedInstanse(), &BleCentral::workEnded, this, [this](QObject *owner, bool userLeft) {
        if (owner == this && !userLeft)
            workEnded();
    });
    connect(&UserSession::shared(), &UserSession::ended, this, &ReminderCommand::userLeft);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ReminderCommand::appQuits);
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    // A start that only made a new central manager scans once it is on, as
    // the page would have while it was there.
    centre.addMainThreadObserver(this, NotificationNames::BlePoweredOn, [this](const Notification &) {
        BleCentral &central = BleCentral::sharedInstanse();
        if (central.connectReasonOwner() != this)
            return;
        central.stopScan();
        central.startScan();
    });
    if (reason != ConnectReasonScreenLight)
        return;
    // The screen light is confirmed right after it went out.
    for (const QString &name : {NotificationNames::OpenScreenOK, NotificationNames::CloseScreenOK})
        centre.addObserver(this, name, [this](const Notification &) { screenLightConfirmed(); });
}

void ReminderCommand::userLeft()
{
    // A setting of a user who logged out never reaches a band, and its
    // time-outs put nothing back into the next user's preferences.
    m_hold.stop();
    m_relink.stop();
    m_confirm.stop();
    NotificationCenter::defaultCenter().removeObserver(this);
    if (BleCentral *central = BleCentral::existing())
        central->releaseLink(this);
    deleteLater();
}

void ReminderCommand::workEnded()
{
    // A wait refused in its turn has said so through its settling already.
    if (m_over)
        return;
    m_over = true;
    m_hold.stop();
    m_relink.stop();
    m_confirm.stop();
    // Its hold would only say "too late" a minute on: the switch goes back
    // now, unless the band already has the setting.
    if (!reachedTheBand()) {
        store(m_before);
        emit ended();
    }
    deleteLater();
}

void ReminderCommand::appQuits()
{
    // A command that has not reached the band goes with the app: the switch
    // is not left on for a setting the band has not got. The preferences
    // may have been written for the quit already: they are written again.
    if (reachedTheBand())
        return;
    store(m_before);
    defaults().synchronize();
}

ReminderCommand::~ReminderCommand()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

bool ReminderCommand::waitsForTheLink() const
{
    const BleCentral *central = BleCentral::existing();
    return central && central->isWaiting(this);
}

QString ReminderCommand::key() const
{
    return keyFor(m_reason);
}

void ReminderCommand::store(bool on) const
{
    defaults().setInteger(on ? 1 : 0, key());
}

bool ReminderCommand::stored() const
{
    return defaults().boolForKey(key());
}

void ReminderCommand::linkSettled(BleCentral::Claim claim)
{
    // Its work was ended first (the band is being unbound), and it said so.
    if (m_over)
        return;
    if (claim != BleCentral::Claim::Taken) {
        m_over = true;
        m_confirm.stop();
        store(m_before);
        emit refused();
        deleteLater();
        return;
    }
    // The link is this command's now: its own time starts. A held link sends
    // the negation of what is stored, a new one what is stored: either way
    // the band gets the stored setting.
    linkTaken();
    startLink();
}

void ReminderCommand::startLink()
{
    const bool value = stored();
    const bool heldSendsNegation = m_reason == ConnectReasonScreenLight;
    if (heldSendsNegation)
        store(!value);
    BleCentral::sharedInstanse().startScan();
    store(value);
}

void ReminderCommand::linkLost()
{
    if (reachedTheBand())
        return;
    // The turn is still the command's: the next link gets it. Its hold (and
    // raise-to-light's confirmation) still count from when it took the link.
    startLink();
    m_relink.start();
}

void ReminderCommand::relink()
{
    BleCentral &central = BleCentral::sharedInstanse();
    if (reachedTheBand() || central.connectReasonOwner() != this) {
        m_relink.stop();
        return;
    }
    // Powered on, the scan goes on by itself (and BlePoweredOn started it).
    if (!central.blepoweron())
        startLink();
}

void ReminderCommand::linkTaken()
{
    // Armed before the command goes out: a held link confirms inside the
    // start, which stops the confirmation's count again.
    m_hold.start();
    if (m_reason == ConnectReasonScreenLight && !m_confirmed)
        m_confirm.start();
}

void ReminderCommand::screenLightConfirmed()
{
    m_confirm.stop();
    // A confirmation inside the claim comes before send() would arm the wait.
    m_confirmed = true;
    // Queued: the confirmation may come from inside the claim's own start,
    // before the setting is stored; the link is dropped after it, unless a
    // page that waited with it took the link meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this] {
            BleCentral::sharedInstanse().releaseLink(this);
            deleteLater();
        },
        Qt::QueuedConnection);
}

void ReminderCommand::confirmTimedOut()
{
    // The attempt goes on: should the band come later, it gets this value.
    store(m_before);
    emit timedOut();
}

bool ReminderCommand::reachedTheBand() const
{
    return m_delivered || m_confirmed;
}

void ReminderCommand::holdEnded()
{
    // A setting whose command never went out is not left on the switch:
    // the band still has the value from before. Raise-to-light has said so
    // at its own time-out already.
    if (!reachedTheBand() && m_reason != ConnectReasonScreenLight) {
        store(m_before);
        emit timedOut();
    }
    deleteLater();
}
