#pragma once

#include <QSet>
#include <QString>

class BleBackend;

// The connects the central asked for: the one under way until the band
// answers, a round that connects queued for the next turn of the loop
// belong to, and those cancelled because the work they were made for ended.
// A cancelled connect whose link comes up all the same is closed before it
// writes anything.
class LinkConnects
{
public:
    // A connect to `peripheralId` goes out now.
    void asked(const QString &peripheralId);
    // The round a connect queued now belongs to; it is made only while the
    // round lasts.
    quint64 round() const { return m_round; }
    bool roundLasts(quint64 round) const { return round == m_round; }
    // The band answered: true when its connect was cancelled meanwhile, so
    // the link must be closed at once.
    bool answered(const QString &peripheralId);
    // The connect failed: nothing waits for it any more.
    void failed(const QString &peripheralId);
    // The work the connects were made for ended: a queued one is not made,
    // the one under way is cancelled on `manager` (when there is one).
    void cancel(BleBackend *manager);

private:
    QString m_connecting;      // the peripheral a connect was asked for, until it answers
    quint64 m_round = 0;       // a connect queued in an earlier round is not made
    QSet<QString> m_cancelled; // connects whose work ended: a late link is closed
};
