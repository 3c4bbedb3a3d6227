#pragma once

#include "platform/core/Timer.h"
#include "watchlink/BleCentral.h"

#include <QObject>
#include <QString>

// A reminder setting on its way to the band (the call reminder, its pairing
// switched off, raise-to-light): it keeps the setting in its preference and
// holds the link under the setting's reason, so the scan and the connection
// go on and the command goes out when the band is ready even after the page
// that asked has gone. A running sync keeps the link: the setting waits its
// turn behind it.
//
// Raise-to-light waits kConfirmMs, counted from when it has the link (not
// from a wait behind a sync), for the link to take it; unconfirmed by
// then, the value from before the change is stored again (and, as the link
// attempt goes on, is what the band gets if it comes later). A confirmed
// change drops its link; one another owner took since is left to it. Whether or not the page is still there, the
// command does this; the page only shows it.
//
// It lets go once the band was sent the screen light, when a newer change
// of the same setting replaces it, when a wait behind a sync is refused, or
// kHoldMs after it took the link (a wait behind a sync has its own limit);
// a call reminder whose write never went out by then is put back as
// raise-to-light is at its time-out. A setting still on its way when the
// app quits is put back too: the next start shows what the band has.
class ReminderCommand : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHoldMs = 60000;
    static constexpr int kConfirmMs = 15000;
    // While its link is lost before the command was written and Bluetooth
    // reads off, how often the command asks for a link again (a backend
    // that went with the power reports its return only to a new one).
    static constexpr int kRelinkMs = 2000;
    // What the page says when the band's work was ended under the setting
    // (an unbind of the band): it never reached the band.
    static inline const QString kEndedText = QStringLiteral("设置未发送：该手环正在解绑");

    // Takes the link under `reason` (or queues behind a running sync) and
    // stores `on` in the setting's preference; false, with nothing stored or
    // sent, while a card operation holds the link.
    static bool send(int reason, bool on);
    // The command of the setting `reason` changes (the call reminder's
    // pairing is the call reminder's setting), if one still runs.
    static ReminderCommand *pending(int reason);

    ~ReminderCommand() override;

    int reason() const { return m_reason; }
    // Raise-to-light sent and not yet confirmed nor timed out.
    bool awaitsConfirmation() const { return m_confirm.isActive(); }
    // Waits behind a sync for the link.
    bool waitsForTheLink() const;

signals:
    // The setting did not reach the band in time (raise-to-light: no
    // confirmation; the call reminder: no write by the end of its hold):
    // the earlier value is stored again.
    void timedOut();
    // The wait behind a sync passed its limit: the earlier value is stored
    // again and nothing was sent.
    void refused();
    // The band's work was ended before the setting reached it (an unbind):
    // the earlier value is stored again at once.
    void ended();

private:
    ReminderCommand(int reason, bool before);

    // The user logged out: the command lets go of the link, or of its wait
    // for it, and goes.
    void userLeft();
    // The claim was ended by the band's end of work (LinkClaims::endWork).
    void workEnded();
    // The app quits: a setting that has not reached the band is put back.
    void appQuits();
    QString key() const;
    void store(bool on) const;
    bool stored() const;
    void linkSettled(BleCentral::Claim claim);
    // The link is the command's: its hold and the confirmation's count start.
    void linkTaken();
    // Starts the link for the command; either way the band gets the stored setting.
    void startLink();
    // The link went before the command was written: it waits for the next.
    void linkLost();
    void relink();
    void screenLightConfirmed();
    void confirmTimedOut();
    bool reachedTheBand() const;
    void holdEnded();

    int m_reason;
    bool m_before; // the setting's value before the change (before the first of several unconfirmed)
    bool m_confirmed = false;
    bool m_delivered = false; // the link wrote the command to the band
    bool m_over = false;      // put back or let go: nothing more is said
    Timer m_hold;
    Timer m_confirm;
    Timer m_relink;
};
