#pragma once

#include <QObject>

#include <atomic>

struct Notification;

// Shows the firmware transfer in the window's HUD for as long as it lives:
// each progress value (update_rom, posted from the transfer's background
// thread) as the localized "更新固件中" with the percent, the end as
// success, a transfer cut short (update_rom_failed) as an error.
class FirmwareProgressPresenter : public QObject
{
    Q_OBJECT
public:
    explicit FirmwareProgressPresenter(QObject *parent = nullptr);
    ~FirmwareProgressPresenter() override;

    // The progress text: the localized "更新固件中" and the percent with one
    // decimal ("更新固件中 12.3%").
    static QString romProgressText(float progress);
    // The look of the display, set on the HUD's shared appearance a moment
    // after a transfer starts.
    static constexpr int kRomLookDelayMs = 100;
    static void applyRomProgressLook();

private:
    void updateRom(const Notification &notification);
    void updateRomFailed();

    // Whether the look is set up for the running transfer.
    std::atomic_bool m_styled{false};
};
