/*
 * Serves the five "register.do" methods on the accounts of the host's state. install registers one
 * handler per method name, and each handler forwards the request with the host to a free function.
 * Registration and the password change use the code that the matching code request issued. Replies
 * carry a RetCode, except login's, which carry an ErrCode. seedDemo can run again without creating
 * a second account.
 */
#include "sim/servicehost/SimAccountEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimPeople.h"

namespace {

const QString kRegisterPath = QStringLiteral("register.do");

// The reply of a refusal or a plain success is one field, e.g. {"RetCode": 4} for a number that is
// already registered.
SimReply retCode(int code) { return SimReply::json({{QStringLiteral("RetCode"), code}}); }

QString phoneOf(const SimRequest &request) { return request.param(QStringLiteral("phoneNumber")); }

SimAccounts &accounts(ServiceHostSim &host) { return host.state().accounts; }

// appphonecode: a code for a number that has no account yet.
SimReply registrationCode(ServiceHostSim &host, const SimRequest &request)
{
    const QString phone = phoneOf(request);
    // An empty number is refused before the lookup, so no code is ever issued for it.
    if (phone.isEmpty())
        return retCode(SimAccountEndpoints::kRefused);
    if (accounts(host).find(phone))
        return retCode(SimAccountEndpoints::kPhoneRegistered);
    accounts(host).issueCode(phone);
    return retCode(SimAccountEndpoints::kOk);
}

// appphonecodechange: a code for a number that has an account.
SimReply resetCode(ServiceHostSim &host, const SimRequest &request)
{
    const QString phone = phoneOf(request);
    if (!accounts(host).find(phone))
        return retCode(SimAccountEndpoints::kRefused);
    accounts(host).issueCode(phone);
    return retCode(SimAccountEndpoints::kOk);
}

// The two passwords of a registration or a change, when they agree.
std::optional<QString> agreedPassword(const SimRequest &request)
{
    const QString first = request.param(QStringLiteral("password1"));
    // An empty first password fails even when both are empty, so the empty string never becomes a
    // password.
    if (first.isEmpty() || first != request.param(QStringLiteral("password2")))
        return std::nullopt;
    return first;
}

SimReply registration(ServiceHostSim &host, const SimRequest &request)
{
    const QString phone = phoneOf(request);
    // The checks run in this order. A registered number or differing passwords answer 4 or 3
    // before checkCode is reached, so the pending code is neither spent nor charged a wrong try.
    if (accounts(host).find(phone))
        return retCode(SimAccountEndpoints::kPhoneRegistered);
    const auto password = agreedPassword(request);
    if (!password)
        return retCode(SimAccountEndpoints::kPasswordsDiffer);
    if (accounts(host).checkCode(phone, request.param(QStringLiteral("phoneCode"))) != SimAccounts::CodeCheck::Accepted)
        return retCode(SimAccountEndpoints::kWrongCode);
    const SimAccounts::Account &account =
        accounts(host).create(phone, *password, request.param(QStringLiteral("nickname")));
    QJsonObject reply = SimAccounts::profileReply(account);
    SimPeople::putFigures(host, account.userId, reply);
    reply.insert(QStringLiteral("RetCode"), SimAccountEndpoints::kOk);
    return SimReply::json(reply);
}

SimReply passwordChange(ServiceHostSim &host, const SimRequest &request)
{
    const QString phone = phoneOf(request);
    const auto password = agreedPassword(request);
    if (!password)
        return retCode(SimAccountEndpoints::kPasswordsDiffer);
    SimAccounts::Account *account = accounts(host).find(phone);
    // An unknown number answers 5, the same as no code pending, since resetCode never issues a
    // code for it.
    if (!account)
        return retCode(SimAccountEndpoints::kWrongCode);
    // Unlike registration, a wrong code (2) is told apart from a code that is missing or expired
    // (5). Both Wrong and Accepted change the pending entry, as checkCode shows.
    switch (accounts(host).checkCode(phone, request.param(QStringLiteral("phoneCode")))) {
    case SimAccounts::CodeCheck::NonePending:
        return retCode(SimAccountEndpoints::kWrongCode);
    case SimAccounts::CodeCheck::Wrong:
        return retCode(SimAccountEndpoints::kCodeMismatch);
    case SimAccounts::CodeCheck::Accepted:
        break;
    }
    accounts(host).setPassword(*account, *password);
    return retCode(SimAccountEndpoints::kOk);
}

SimReply login(ServiceHostSim &host, const SimRequest &request)
{
    // Login answers with ErrCode, where 2 and 3 mean something other than the RetCode values with
    // the same numbers.
    const SimAccounts::Account *account = accounts(host).find(phoneOf(request));
    if (!account)
        return SimReply::json({{QStringLiteral("ErrCode"), SimAccountEndpoints::kLoginUnknownNumber}});
    if (!accounts(host).checkPassword(*account, request.param(QStringLiteral("password"))))
        return SimReply::json({{QStringLiteral("ErrCode"), SimAccountEndpoints::kLoginWrongPassword}});
    QJsonObject reply = SimAccounts::loginReply(*account, host.state().devices);
    SimPeople::putFigures(host, account->userId, reply);
    reply.insert(QStringLiteral("ErrCode"), SimAccountEndpoints::kOk);
    return SimReply::json(reply);
}

using Endpoint = SimReply (*)(ServiceHostSim &, const SimRequest &);

} // namespace

void SimAccountEndpoints::install(ServiceHostSim &host)
{
    const std::pair<const char *, Endpoint> registerMethods[] = {
        {"appphonecode", registrationCode}, {"appphonecodechange", resetCode}, {"appphonenew", registration},
        {"appchangepass", passwordChange},  {"applogin", login},
    };
    // Each handler captures the host by reference, so the host must outlive its handlers. The
    // function pointer is copied into the lambda.
    for (const auto &[method, endpoint] : registerMethods) {
        host.addHandler(kRegisterPath, QString::fromLatin1(method),
                        [&host, call = endpoint](const SimRequest &request) { return call(host, request); });
    }
}

void SimAccountEndpoints::seedDemo(ServiceHostSim &host)
{
    SimAccounts &all = accounts(host);
    const SimAccounts::Account *account = all.find(kDemoPhoneNumber);
    // An existing demo account is reused, so a second seeding neither duplicates it nor resets its
    // password.
    if (!account)
        account = &all.create(kDemoPhoneNumber, kDemoPassword, QStringLiteral("迅鹿用户"));
    SimDeviceBindings &devices = host.state().devices;
    devices.addDevice(QJsonObject{
        {QStringLiteral("DeviceId"), QStringLiteral("100001")},
        {QStringLiteral("Mac"), kDemoBandMac},
        {QStringLiteral("DeviceGroup"), QStringLiteral("1")},
        {QStringLiteral("FirmVer"), QStringLiteral("12")},
        {QStringLiteral("CurrentBattery"), 87},
        {QStringLiteral("DeviceModel"), kDemoBandModel},
    });
    // When the band is already bound to this user, bind only makes it current again and does not
    // append the MAC twice.
    devices.bind(account->userId, kDemoBandMac);
}
