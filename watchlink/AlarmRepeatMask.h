#pragma once

#include <QtGlobal>

#include <array>

// The meaning of an alarm's `enabled` byte. 0 is off, anything else on. A
// day counts as chosen when its bit is CLEAR, so 0x01 (what the editor writes
// to switch an alarm on) rings every day, and all seven day bits set leave no
// day chosen. The day bits do not follow the week: Sunday is 0x02 and Monday
// to Saturday run down from 0x80 to 0x04.
class AlarmRepeatMask
{
public:
    static constexpr quint8 Off = 0x00;
    static constexpr quint8 SwitchOn = 0x01;
    static constexpr quint8 Sunday = 0x02;
    static constexpr quint8 Monday = 0x80;
    static constexpr quint8 Tuesday = 0x40;
    static constexpr quint8 Wednesday = 0x20;
    static constexpr quint8 Thursday = 0x10;
    static constexpr quint8 Friday = 0x08;
    static constexpr quint8 Saturday = 0x04;

    // The order of the list row's text and the editor's buttons: Sunday first.
    static constexpr std::array<quint8, 7> DaysInOrder = {Sunday, Monday, Tuesday, Wednesday,
                                                           Thursday, Friday, Saturday};

    static constexpr bool isOn(quint8 enabled) { return enabled != Off; }
    static constexpr bool isDayChosen(quint8 enabled, quint8 dayBit) { return (enabled & dayBit) == 0; }
};
