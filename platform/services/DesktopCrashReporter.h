#pragma once

#include "platform/services/CrashReporter.h"

// Writes fatal messages and crash signals to Library/crash.log in the
// sandbox, so a developer finds what ended the last run.
class DesktopCrashReporter : public CrashReporter
{
public:
    void install(const QString &appId) override;
    void enableLog(bool enable) override { m_log = enable; }
    bool isInstalled() const { return m_installed; }

private:
    bool m_installed = false;
    bool m_log = false;
};
