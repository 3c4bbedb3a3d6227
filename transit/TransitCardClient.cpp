#include "transit/TransitCardClient.h"

#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/Configuration.h"
#include "transit/WBApduHandler.h"

FMNfcosClientManager &TransitCardClient::prepared()
{
    FMNfcosClientManager &facade = FMNfcosClientManager::sharedInstance();
    facade.setApduHandler(WBApduHandler::sharedInstance());
    const QString configFile = Configuration::value(QStringLiteral("cardclient.configFile"));
    if (!configFile.isEmpty())
        facade.setConfigurationFiles(configFile.toStdString(),
                                     Configuration::value(QStringLiteral("cardclient.keyFile")).toStdString());
    return facade;
}
