/*
 * Gets and replaces the shared ApplicationServices, with DesktopApplicationServices as its default
 * type, and formats bytes as grouped hex text.
 */
#include "platform/services/ApplicationServices.h"

#include "platform/core/SharedService.h"
#include "platform/services/DesktopApplicationServices.h"

ApplicationServices &ApplicationServices::shared()
{
    return SharedService<ApplicationServices, DesktopApplicationServices>::instance();
}

void ApplicationServices::setShared(std::unique_ptr<ApplicationServices> services)
{
    SharedService<ApplicationServices, DesktopApplicationServices>::replace(std::move(services));
}

// Four-byte groups of lowercase hex are split by spaces inside angle brackets: bytes 00 01 02 03
// 04 05 give "<00010203 0405>", and empty data gives "<>".
QString ApplicationServices::dataDescription(const QByteArray &data)
{
    constexpr int kGroupBytes = 4;
    QString text = QStringLiteral("<");
    for (qsizetype at = 0; at < data.size(); at += kGroupBytes) {
        if (at > 0)
            text += QLatin1Char(' ');
        text += QString::fromLatin1(data.mid(at, kGroupBytes).toHex());
    }
    return text + QLatin1Char('>');
}
