#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The band's own alarms, as a real band keeps them: a fixed number of
// entries, each with the `enabled` byte exactly as the app wrote it (switch
// bit and repeat-day bits together), its hour and minute.
class BandAlarmTable
{
public:
    struct Entry
    {
        quint8 index = 0;
        quint8 enabled = 0;
        quint8 hour = 0;
        quint8 minute = 0;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    static constexpr int kDefaultCount = 5;

    // Five alarms: one every day, one off, one on weekdays, one at weekends,
    // one off.
    BandAlarmTable();

    QList<Entry> entries() const { return m_entries; }
    // Tests give the band fewer or other alarms.
    void setEntries(const QList<Entry> &entries) { m_entries = entries; }

    // The parameters of the ReadAlarms answer after its sub-code: the count,
    // then four bytes per alarm.
    QByteArray listAnswer() const;
    // Stores one written entry over the alarm of the same index. False (and
    // nothing changes) when the band has no alarm of that index.
    bool write(const Entry &entry);

private:
    QList<Entry> m_entries;
};
