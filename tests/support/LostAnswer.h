#pragma once

#include "sim/servicehost/ServiceHostSim.h"

#include <QList>
#include <QStringList>

// The ways the simulated host loses the answer to a write it has taken: the
// connection closed after the write on a kept-alive connection, or a
// gateway's 502.
struct LostAnswer
{
    const char *label;
    ServiceHostSim::AfterHandling after;
    bool keepAlive;

    static const QList<LostAnswer> &all()
    {
        static const QList<LostAnswer> ways{
            {"cut after the write", ServiceHostSim::AfterHandling::CloseUnanswered, true},
            {"a gateway's 502", ServiceHostSim::AfterHandling::BadGateway, false},
        };
        return ways;
    }

    // From now on the host takes the writes of `methods` and loses their
    // answers this way.
    void applyTo(ServiceHostSim &host, const QStringList &methods) const
    {
        SimConnectionOptions options = host.connectionOptions();
        options.keepAlive = keepAlive;
        host.setConnectionOptions(options);
        for (const QString &method : methods)
            host.setAfterHandling(method, after);
    }
};
