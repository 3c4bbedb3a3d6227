#include "sim/band/BandAlarmTable.h"

namespace {

// The day bits a band clears for a chosen day: Sunday 0x02, Monday down to
// Saturday 0x80 .. 0x04; bit 0x01 is the switch.
constexpr quint8 kEveryDay = 0x01;
constexpr quint8 kWeekdays = 0x01 | 0x02 | 0x04;          // Sunday and Saturday left out
constexpr quint8 kWeekends = 0x01 | 0x80 | 0x40 | 0x20 | 0x10 | 0x08; // Monday to Friday left out

} // namespace

BandAlarmTable::BandAlarmTable()
    : m_entries{{0, kEveryDay, 7, 0}, {1, 0, 12, 30}, {2, kWeekdays, 22, 15}, {3, kWeekends, 9, 0}, {4, 0, 6, 45}}
{
}

QByteArray BandAlarmTable::listAnswer() const
{
    QByteArray list;
    list.append(char(m_entries.size()));
    for (const Entry &entry : m_entries) {
        list.append(char(entry.index));
        list.append(char(entry.enabled));
        list.append(char(entry.hour));
        list.append(char(entry.minute));
    }
    return list;
}

bool BandAlarmTable::write(const Entry &entry)
{
    for (Entry &held : m_entries) {
        if (held.index == entry.index) {
            held = entry;
            return true;
        }
    }
    return false;
}
