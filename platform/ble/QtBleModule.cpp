#include "platform/ble/QtBleModule.h"

#include <QTimer>

namespace {

// The module's one exported function: a new QtBleBackend, owned by the caller.
constexpr char kMakerName[] = "paceletMakeQtBleBackend";

// The manager of a phone without Bluetooth LE: it says so a moment after it
// is made, as a manager reports its first state, and nothing else; callers
// start no scan or connection on a manager that is not powered on.
class UnsupportedBleBackend : public BleBackend
{
public:
    UnsupportedBleBackend()
    {
        QTimer::singleShot(0, this, [this] { emit stateChanged(ManagerState::Unsupported); });
    }

    ManagerState state() const override { return ManagerState::Unsupported; }
    void scanForPeripherals(const QStringList &) override {}
    void stopScan() override {}
    QList<Peripheral> retrieveConnectedPeripherals(const QString &) const override { return {}; }
    PeripheralState peripheralState(const QString &) const override { return PeripheralState::Disconnected; }
    void connectPeripheral(const QString &peripheralId) override
    {
        emit peripheralConnectFailed(peripheralId, QStringLiteral("Bluetooth LE is not supported"));
    }
    void cancelPeripheralConnection(const QString &) override {}
    void discoverServices(const QString &, const QStringList &) override {}
    void discoverCharacteristics(const QString &, const QString &) override {}
    void readValue(const QString &, const QString &) override {}
    void writeValue(const QString &, const QString &, const QByteArray &) override {}
    void setNotifyValue(const QString &, const QString &, bool) override {}
};

} // namespace

QtBleModule::QtBleModule()
    : QtBleModule(ModuleLoader::pathsFor(QStringLiteral(PACELET_BLE_MODULE)))
{
}

QtBleModule::QtBleModule(QStringList paths)
    : m_module(std::move(paths), kMakerName)
{
}

QtBleModule &QtBleModule::shared()
{
    static QtBleModule module;
    return module;
}

bool QtBleModule::load()
{
    return m_module.resolveOrTell("no Bluetooth LE");
}

std::unique_ptr<BleBackend> QtBleModule::makeBackend()
{
    using Maker = BleBackend *(*)();
    if (load())
        return std::unique_ptr<BleBackend>(reinterpret_cast<Maker>(m_module.resolve())());
    return std::make_unique<UnsupportedBleBackend>();
}
