/*
 * Keeps one process-wide card client whose module ModuleLoader loads on first need, with every
 * member taking m_lock before it touches the loader or the entry. facade() and
 * setReplyTimeoutForTesting load the module when asked; resetSession, signedIn and endWaits reach
 * only a module already tried. The ended-waits flag is kept here so that a module loaded later
 * starts with its waits ended. prepared() points the shared facade at the APDU handler and the
 * configured files.
 */
#include "transit/TransitCardClient.h"

#include "cardclient/CardClientEntry.h"
#include "cardclient/FMBusinessException.h"
#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/Configuration.h"
#include "transit/WBApduHandler.h"

namespace {

// The module's one exported function (cardclient/CardClientEntry.cpp).
constexpr char kEntryName[] = "paceletCardClientEntry";

QStringList defaultPaths()
{
    return ModuleLoader::pathsFor(QStringLiteral(PACELET_CARDCLIENT_MODULE));
}

} // namespace

const char TransitCardClient::kUnavailable[] = "交通卡组件加载失败";

TransitCardClient &TransitCardClient::shared()
{
    // A function-local static, built once on first use.
    static TransitCardClient client;
    return client;
}

void TransitCardClient::setPathsForTesting(const QStringList &paths)
{
    TransitCardClient &client = shared();
    std::lock_guard<std::mutex> locker(client.m_lock);
    // An empty list goes back to the app's own paths.
    client.m_module = ModuleLoader(paths.isEmpty() ? defaultPaths() : paths, kEntryName);
}

TransitCardClient::TransitCardClient()
    : TransitCardClient(defaultPaths())
{
}

TransitCardClient::TransitCardClient(QStringList paths)
    : m_module(std::move(paths), kEntryName)
{
}

bool TransitCardClient::load()
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_module.resolveOrTell("no transit card");
}

QString TransitCardClient::problem() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_module.problem();
}

FMNfcosClientManager &TransitCardClient::facade()
{
    std::lock_guard<std::mutex> locker(m_lock);
    const CardClientEntry *loaded = entry(true);
    if (!loaded)
        throw FMBusinessException::initWithReason(kUnavailable);
    return loaded->sharedInstance();
}

const CardClientEntry *TransitCardClient::entry(bool loading)
{
    using Entry = const CardClientEntry *(*)();
    // With loading false, a module never tried yet stays unloaded and the answer is null.
    if (!loading && !m_module.tried())
        return nullptr;
    // Taken before resolveOrTell so that it tells whether this call is the first attempt.
    const bool loadsNow = !m_module.tried();
    const auto made = reinterpret_cast<Entry>(m_module.resolveOrTell("no transit card"));
    const CardClientEntry *loaded = made ? made() : nullptr;
    // A block that loads the module after the quit ended the waits does not wait either.
    if (loaded && loadsNow && m_waitsEnded)
        loaded->endWaits();
    return loaded;
}

void TransitCardClient::resetSession()
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Cleared even with no module loaded, so a later load does not end its waits.
    m_waitsEnded = false;
    if (const CardClientEntry *loaded = entry(false))
        loaded->resetSession();
}

bool TransitCardClient::signedIn()
{
    std::lock_guard<std::mutex> locker(m_lock);
    const CardClientEntry *loaded = entry(false);
    return loaded && loaded->signedIn();
}

void TransitCardClient::endWaits()
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Set before the entry is reached, so a module first loaded later still gets it through
    // entry(true).
    m_waitsEnded = true;
    if (const CardClientEntry *loaded = entry(false))
        loaded->endWaits();
}

void TransitCardClient::setReplyTimeoutForTesting(int milliseconds)
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (const CardClientEntry *loaded = entry(true))
        loaded->setReplyTimeout(milliseconds);
}

FMNfcosClientManager &TransitCardClient::prepared()
{
    // facade() raises FMBusinessException with kUnavailable when nothing loads; it reaches the
    // caller unchanged.
    FMNfcosClientManager &facade = shared().facade();
    facade.setApduHandler(WBApduHandler::sharedInstance());
    const QString configFile = Configuration::value(QStringLiteral("cardclient.configFile"));
    // With no configured file the facade keeps the files it had; the key file is passed only
    // alongside it.
    if (!configFile.isEmpty())
        facade.setConfigurationFiles(configFile.toStdString(),
                                     Configuration::value(QStringLiteral("cardclient.keyFile")).toStdString());
    return facade;
}
