#pragma once

#include <QObject>
#include <QPointer>

class FirmwareTransferExchange;

// Shows the firmware transfer in the window's HUD for as long as it lives:
// each progress value of the link's FirmwareTransferExchange as the
// localized "更新固件中" with the percent, the end as success, a transfer cut
// short (or stalled) as an error once what waited for the ring has shown. It follows the transfer of the central there is, and of
// each new one once its Bluetooth is on.
class FirmwareProgressPresenter : public QObject
{
    Q_OBJECT
public:
    explicit FirmwareProgressPresenter(QObject *parent = nullptr);
    ~FirmwareProgressPresenter() override;

    // Shows this transfer's progress from now on (the central's, unless a
    // test or the screens hand another).
    void follow(FirmwareTransferExchange &transfer);
    // One progress value, 0 the start and 1.0 the end of a transfer.
    void updateRom(float progress);

    // The progress text: the localized "更新固件中" and the percent with one
    // decimal ("更新固件中 12.3%").
    static QString romProgressText(float progress);
    // The look of the display, set on the HUD's shared appearance a moment
    // after a transfer starts.
    static constexpr int kRomLookDelayMs = 100;
    static void applyRomProgressLook();

private:
    void followCentral();
    void updateRomFailed();

    QPointer<FirmwareTransferExchange> m_transfer;
    // Whether the look is set up for the running transfer.
    bool m_styled = false;
};
