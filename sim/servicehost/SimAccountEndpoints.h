#pragma once

#include <QString>

class ServiceHostSim;

// The account endpoints of the simulated host, on the accounts of
// ServiceHostState: the two phone-code requests, registration, the password
// change and the login of "register.do". (The push service takes the
// client-id submission of "push.do".)
class SimAccountEndpoints
{
public:
    // Result codes of these endpoints.
    static constexpr int kOk = 0;
    static constexpr int kRefused = 1;
    static constexpr int kCodeMismatch = 2;       // appchangepass: a code is pending, this one is wrong
    static constexpr int kPasswordsDiffer = 3;
    static constexpr int kPhoneRegistered = 4;
    static constexpr int kWrongCode = 5;          // appphonenew: wrong or no code; appchangepass: no code
    static constexpr int kLoginUnknownNumber = 2; // applogin's ErrCode values
    static constexpr int kLoginWrongPassword = 3;

    // The account that --demo seeds: its band is the simulated band's
    // default, bound and current.
    static inline const QString kDemoPhoneNumber = QStringLiteral("13800000000");
    static inline const QString kDemoPassword = QStringLiteral("123456");
    static inline const QString kDemoBandMac = QStringLiteral("F4A1B2C3D4E5");
    static inline const QString kDemoBandModel = QStringLiteral("VT9");

    static void install(ServiceHostSim &host);
    // Creates the demo account unless it exists and binds the demo band to
    // it as its current device, through the host's device bindings.
    static void seedDemo(ServiceHostSim &host);
};
