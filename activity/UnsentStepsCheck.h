#pragma once

#include <QObject>
#include <QString>

// What comes before an unbind or a logout deletes walked records: first a
// sync of the band (of every band at a logout) ends, so nothing more is
// stored and the band keeps what it has not handed over; then the records
// the service host has not got yet (server id 0) go up, with the sync's
// own upload (StepExchange), each request bounded by its time-out. When some
// are still not on the host after that, the user is asked whether to lose
// them; the unbind or logout goes on (Cleared) only when none are left or the
// user chose so, and a "取消" keeps everything.
//
// The upload belongs to the application: a page that goes meanwhile takes
// only the question with it, and the host's receipts are still stored.
class UnsentStepsCheck : public QObject
{
    Q_OBJECT
public:
    // What would delete the records.
    enum class Leaving {
        Unbind, // one band's records
        Logout, // every band's records
    };
    Q_ENUM(Leaving)

    enum class State {
        Idle,
        Uploading, // the unsent records are on their way
        Asking,    // unsent() records would be lost: go on or keep them
        Cleared,   // nothing unsent is left, or the user chose to lose it
    };
    Q_ENUM(State)

    explicit UnsentStepsCheck(QObject *parent = nullptr);

    // Before the records of the band `mac` are deleted.
    void checkBeforeUnbind(const QString &mac);
    // Before every band's records are deleted.
    void checkBeforeLogout();

    // The user's answer to the question (Asking): lose the records and go
    // on, or keep everything.
    void answer(bool goOn);

    State state() const { return m_state; }
    // The records that would be lost (Asking).
    int unsent() const { return m_unsent; }

    // The texts the page shows.
    static QString uploadingText();
    QString questionTitle() const;
    QString questionMessage() const;
    QString goOnTitle() const;
    static QString keepTitle();

    // The records of `mac` (every band's when empty) the host has not got.
    static int unsentCount(const QString &mac);

signals:
    void stateChanged(UnsentStepsCheck::State state);

private:
    void start(Leaving leaving, const QString &mac);
    void uploadSettled();
    void setState(State state);

    Leaving m_leaving = Leaving::Unbind;
    QString m_mac;
    State m_state = State::Idle;
    int m_unsent = 0;
};
