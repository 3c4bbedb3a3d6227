#pragma once

#include <QString>

#include <memory>

// The crash reporter, installed once at launch.
class CrashReporter
{
public:
    virtual ~CrashReporter() = default;
    virtual void install(const QString &appId) = 0;
    virtual void enableLog(bool enable) = 0;
    // Names the user in what the reporter records from now on.
    virtual void setUserIdentifier(const QString &userId) = 0;

    static CrashReporter &shared();
    static void setShared(std::unique_ptr<CrashReporter> reporter);
};
