#pragma once

#include "platform/services/CrashReporter.h"

#include <QString>

// Writes fatal messages and crash signals to Library/crash.log in the
// sandbox, so a developer finds what ended the last run.
class DesktopCrashReporter : public CrashReporter
{
public:
    void install(const QString &appId) override;
    void enableLog(bool enable) override { m_log = enable; }
    void setUserIdentifier(const QString &userId) override { m_userId = userId; }
    bool isInstalled() const { return m_installed; }
    QString userIdentifier() const { return m_userId; }

private:
    bool m_installed = false;
    bool m_log = false;
    QString m_userId;
};
