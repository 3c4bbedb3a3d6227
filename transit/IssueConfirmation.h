#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// The host's record of a card's opening is confirmed by "issuesucess", a
// write that goes out once. Each confirmation is kept in the user's
// preferences before it goes and let go once the host has answered it; one
// whose end is not known (cut, time-out, a server error, a quit) stays kept
// and is settled at the next opening of the card page or start: the host's
// record is read, and the confirmation is sent once more only where that
// record lacks it, never twice when the host holds it. One object of the
// application does this, whatever page asked. Main thread only.
class IssueConfirmation : public QObject
{
    Q_OBJECT
public:
    static IssueConfirmation &shared();

    // Tells the host that the card `seidHex` in the band `deviceMac` was opened.
    void confirm(const QString &deviceMac, const QString &seidHex);
    // Settles every kept confirmation not on its way now; one on its way is
    // settled as soon as its end is known, if that end is not known.
    void settle();

private:
    struct Card
    {
        QString deviceMac;
        QString seidHex;
        QString key() const { return deviceMac.toUpper() + QLatin1Char('/') + seidHex.toLower(); }
    };

    IssueConfirmation() = default;

    void send(const Card &card);
    void readRecord(const Card &card);
    // The confirmation of `card` ended, answered by the host (`settled`) or not.
    void ended(const Card &card, bool settled);

    // What the user's preferences keep.
    static QList<Card> kept();
    static QList<Card> keptBut(const Card &card);
    static void store(const QList<Card> &cards);
    static void keep(const Card &card);
    static void forget(const Card &card);

    QSet<QString> m_onItsWay;     // keys of cards whose request is out
    QSet<QString> m_settleAfter;  // keys to settle once their request ends unknown
};
