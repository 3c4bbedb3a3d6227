/*
 * Exercises the simulated device-binding endpoints of the service host through real requests and
 * checks the results against the host's in-memory state. Each fixture helper sends one request
 * (isbind, appbinddevice, appsetcurrentmac, appunbind or login) and returns either the reply JSON
 * or its RetCode. The tests cover ownership between two accounts, refused input, a preloaded
 * device record, the device list and current MAC in the login reply, and the seeded demo account.
 * Some MACs are sent in lower case to show that the host matches them regardless of case and
 * answers in upper case.
 */
#include "account/AccountRequests.h"
#include "service/ServiceRequest.h"
#include "sim/servicehost/SimAccountEndpoints.h"
#include "tests/support/ServiceHostTest.h"

#include <QJsonArray>

namespace {

// The upper-case MAC used by every test; the demo seed in the last test binds this same MAC.
const QString kBand = QStringLiteral("F4A1B2C3D4E5");

class SimDevices : public ServiceHostTest
{
protected:
    // The reply spells its code "retCode", unlike the other endpoints, so the tests compare the
    // whole object.
    QJsonObject isBind(const QString &mac)
    {
        return await(ServiceRequest::get("app.do", "isbind", {{"devicemac", mac}})).json;
    }
    // Returns the whole reply because the tests inspect the device record that comes back with a
    // successful bind.
    QJsonObject bind(qint64 user, const QString &mac)
    {
        return await(ServiceRequest::formPost("register.do", "appbinddevice",
                                              {{"qzuserid", QString::number(user)}, {"devicemac", mac}}))
            .json;
    }
    // The -1 default means a reply with no RetCode can never pass a check for 0.
    int setCurrent(qint64 user, const QString &mac)
    {
        return await(ServiceRequest::get("register.do", "appsetcurrentmac",
                                         {{"devicemac", mac}, {"qzuserid", QString::number(user)}}))
            .json.value("RetCode").toInt(-1);
    }
    int unbind(qint64 user, const QString &mac)
    {
        return await(ServiceRequest::get("register.do", "appunbind", {{"qzuserid", QString::number(user)}, {"devicemac", mac}}))
            .json.value("RetCode").toInt(-1);
    }
    // Reads the host's state directly, without a request, so tests can see what a request changed.
    SimDeviceBindings &devices() { return host.state().devices; }

    // The login reply's devices (their MACs) and current MAC.
    std::pair<QStringList, QString> loginDevices(const QString &phone)
    {
        // The password must match the one the account was created with; see
        // LoginCarriesTheBoundDevicesAndTheCurrentMac.
        const QJsonObject login = await(AccountRequests::login(phone, QStringLiteral("pw"))).json;
        EXPECT_EQ(login.value("ErrCode").toInt(-1), 0);
        QStringList macs;
        for (const QJsonValue &device : login.value("data").toArray())
            macs << device.toObject().value("Mac").toString();
        // A missing currentMac becomes an empty string, which the tests compare against QString().
        return {macs, login.value("currentMac").toString()};
    }
};

} // namespace

TEST_F(SimDevices, BindingsAcrossTwoAccounts)
{
    // Before any bind, both binded and userid are reported as 0.
    EXPECT_EQ(isBind(kBand), (QJsonObject{{"retCode", 0}, {"binded", 0}, {"userid", 0}}));

    // The MAC is bound in lower case, but the reply echoes it in upper case, and the bind also
    // makes it the current MAC.
    const QJsonObject first = bind(10001, kBand.toLower());
    EXPECT_EQ(first.value("RetCode").toInt(-1), 0);
    for (const char *key : {"DeviceId", "DeviceGroup", "FirmVer"})
        EXPECT_TRUE(first.value(key).isString()) << key;
    EXPECT_TRUE(first.value("CurrentBattery").isDouble());
    EXPECT_EQ(first.value("Mac").toString(), kBand);
    EXPECT_EQ(devices().currentMac(10001), kBand);

    // Another account cannot take it; the same account may bind it again and
    // gets the same record.
    EXPECT_EQ(bind(10002, kBand).value("RetCode").toInt(-1), 10);
    // RetCode 10 above is the refusal for a MAC held by another account; the holder is still
    // 10001.
    EXPECT_EQ(isBind(kBand.toLower()), (QJsonObject{{"retCode", 0}, {"binded", 1}, {"userid", 10001}}));
    QJsonObject again = bind(10001, kBand);
    EXPECT_EQ(again.value("DeviceId"), first.value("DeviceId"));
    // Binding again does not add a second entry.
    EXPECT_EQ(devices().devicesOf(10001).size(), 1);

    // A second device becomes current; the first can be made current again.
    ASSERT_EQ(bind(10001, "F4A1B2C3D4F1").value("RetCode").toInt(-1), 0);
    // This is a repeat bind of the new MAC, and its record must still differ from the first
    // device's.
    EXPECT_NE(bind(10001, "F4A1B2C3D4F1").value("DeviceId"), first.value("DeviceId"));
    EXPECT_EQ(devices().currentMac(10001), "F4A1B2C3D4F1");
    EXPECT_EQ(setCurrent(10001, kBand.toLower()), 0);
    EXPECT_EQ(devices().currentMac(10001), kBand);
    // Only the holder may make a MAC current.
    EXPECT_NE(setCurrent(10002, kBand), 0);

    // Unbinding: only the holder may; the current MAC goes with the device.
    EXPECT_NE(unbind(10002, kBand), 0);
    EXPECT_EQ(unbind(10001, kBand.toLower()), 0);
    // Unbinding the current device clears the current MAC rather than falling back to the one
    // device that remains.
    EXPECT_EQ(devices().currentMac(10001), QString());
    EXPECT_EQ(devices().devicesOf(10001).size(), 1);
    // A MAC that is no longer bound cannot be unbound again.
    EXPECT_NE(unbind(10001, kBand), 0);
    // Once freed, the MAC can be taken by the account that was refused earlier.
    EXPECT_EQ(bind(10002, kBand).value("RetCode").toInt(-1), 0);
    EXPECT_EQ(host.state().deviceOwner(kBand), 10002);
}

TEST_F(SimDevices, BadInputIsRefused)
{
    EXPECT_EQ(isBind("F4A1").value("retCode").toInt(), 1);
    // User id 0 is refused.
    EXPECT_EQ(bind(0, kBand).value("RetCode").toInt(-1), 1);
    EXPECT_EQ(bind(10001, "not-a-mac-at-all").value("RetCode").toInt(-1), 1);
    // Sent by hand because bind() only takes a numeric user; a non-numeric qzuserid is refused.
    EXPECT_EQ(await(ServiceRequest::formPost("register.do", "appbinddevice", {{"qzuserid", "abc"}, {"devicemac", kBand}}))
                  .json.value("RetCode").toInt(-1),
              1);
    // None of the refused binds left an owner behind.
    EXPECT_FALSE(devices().owner(kBand));
}

TEST_F(SimDevices, AKnownDeviceKeepsItsRecord)
{
    // The preloaded record uses a lower-case MAC and carries a DeviceModel.
    devices().addDevice({{"DeviceId", "77"}, {"Mac", "f4a1b2c3d4e5"}, {"DeviceGroup", "2"}, {"FirmVer", "15"},
                         {"CurrentBattery", 64}, {"DeviceModel", "VT9"}});
    const QJsonObject reply = bind(10001, kBand);
    // The reply takes the stored record's fields but leaves out DeviceModel and gives the MAC in
    // upper case.
    EXPECT_EQ(reply, (QJsonObject{{"RetCode", 0}, {"DeviceId", "77"}, {"Mac", kBand}, {"DeviceGroup", "2"},
                                  {"FirmVer", "15"}, {"CurrentBattery", 64}}));
    // The login reply's list keeps the model.
    EXPECT_EQ(devices().devicesOf(10001).first().toObject().value("DeviceModel").toString(), "VT9");
}

TEST_F(SimDevices, LoginCarriesTheBoundDevicesAndTheCurrentMac)
{
    const QString phone = QStringLiteral("13900000001");
    // The account is created directly in state, with the same password loginDevices() logs in
    // with.
    const qint64 user = host.state().accounts.create(phone, QStringLiteral("pw"), QStringLiteral("n")).userId;
    using Login = std::pair<QStringList, QString>;
    // With no devices, login gives an empty list and an empty current MAC.
    EXPECT_EQ(loginDevices(phone), Login({}, QString()));

    ASSERT_EQ(bind(user, kBand.toLower()).value("RetCode").toInt(-1), 0);
    ASSERT_EQ(bind(user, "f4a1b2c3d4f1").value("RetCode").toInt(-1), 0);
    EXPECT_EQ(loginDevices(phone), Login({kBand, "F4A1B2C3D4F1"}, "F4A1B2C3D4F1")) << "the last bound is current";
    // macsOf keeps the order in which the MACs were bound.
    EXPECT_EQ(devices().macsOf(user), QStringList({kBand, "F4A1B2C3D4F1"}));

    ASSERT_EQ(setCurrent(user, kBand.toLower()), 0);
    EXPECT_EQ(loginDevices(phone), Login({kBand, "F4A1B2C3D4F1"}, kBand));

    ASSERT_EQ(unbind(user, "F4A1B2C3D4F1"), 0);
    EXPECT_EQ(loginDevices(phone), Login({kBand}, kBand)) << "unbinding another device keeps the current one";
    ASSERT_EQ(unbind(user, kBand), 0);
    EXPECT_EQ(loginDevices(phone), Login({}, QString()));
    EXPECT_TRUE(devices().macsOf(user).isEmpty());
}

TEST_F(SimDevices, TheDemoBandIsTheDemoAccountsAndRefusedToOthers)
{
    // Seeding binds kBand to the demo account.
    SimAccountEndpoints::seedDemo(host);
    const qint64 demo = host.state().accounts.find(SimAccountEndpoints::kDemoPhoneNumber)->userId;
    EXPECT_EQ(devices().macsOf(demo), QStringList{kBand});
    EXPECT_EQ(devices().currentMac(demo), kBand);
    EXPECT_EQ(isBind(kBand.toLower()), (QJsonObject{{"retCode", 0}, {"binded", 1}, {"userid", demo}}));
    // RetCode 10 is the same refusal as for an account holding any other MAC.
    EXPECT_EQ(bind(demo + 1, kBand).value("RetCode").toInt(-1), 10);

    // Seeding twice leaves one account with one binding.
    SimAccountEndpoints::seedDemo(host);
    EXPECT_EQ(host.state().accounts.accounts().size(), 1);
    EXPECT_EQ(devices().macsOf(demo), QStringList{kBand});
}
