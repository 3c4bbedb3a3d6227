#pragma once

#include <QString>

#include <functional>
#include <memory>

class LinkPreferences;
class StepRecordSink;

// What the wearable link needs from the rest of the app, handed over in one
// piece by whoever sets the link up (the app shell, a test, a tool). The
// record sink keeps the step records (without one nothing is stored or
// acknowledged); the preferences default to UserDefaults; the firmware check
// asks the service for a newer image for a version report (MAC, version text,
// model code; nothing without one); the status presenter shows a text in the
// progress HUD (the bind request shows one), so the link never reaches for a
// widget.
struct LinkCollaborators
{
    using FirmwareCheck = std::function<void(const QString &mac, const QString &version, const QString &model)>;

    std::shared_ptr<StepRecordSink> recordSink;
    std::shared_ptr<LinkPreferences> preferences;
    FirmwareCheck firmwareCheck;
    std::function<void(const QString &status)> statusPresenter;
};
