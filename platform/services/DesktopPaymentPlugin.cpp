/*
 * Implements startPay on the desktop through a dialog that the shell installs. The user's choice
 * becomes the result text, and only Pay goes on to the simulated card platform.
 */
#include "platform/services/DesktopPaymentPlugin.h"

#include "platform/core/SharedService.h"
#include "platform/services/PaymentSimControl.h"

#include <QPointer>

namespace {

DesktopPaymentPlugin::Dialog &installedDialog()
{
    static DesktopPaymentPlugin::Dialog dialog;
    return dialog;
}

} // namespace

PaymentPlugin &PaymentPlugin::shared()
{
    return SharedService<PaymentPlugin, DesktopPaymentPlugin>::instance();
}

void PaymentPlugin::setShared(std::unique_ptr<PaymentPlugin> plugin)
{
    SharedService<PaymentPlugin, DesktopPaymentPlugin>::replace(std::move(plugin));
}

void DesktopPaymentPlugin::setDialog(Dialog dialog)
{
    installedDialog() = std::move(dialog);
}

bool DesktopPaymentPlugin::startPay(const QString &transactionNumber, const QString &, QObject *presenter, Result result)
{
    // With no dialog, no presenter or an empty number, nothing starts and result is never called.
    // The mode is not used.
    if (!installedDialog() || !presenter || transactionNumber.isEmpty())
        return false;
    installedDialog()(presenter, transactionNumber,
                      [transactionNumber, result, presenter = QPointer(presenter)](Choice choice) {
                          switch (choice) {
                          case Choice::Cancel: result(QStringLiteral("cancel")); return;
                          case Choice::Fail: result(QStringLiteral("fail")); return;
                          // If the presenter is gone by the time Pay is chosen, no result is
                          // reported. Otherwise markPaid runs with the presenter as its context.
                          case Choice::Pay:
                              if (!presenter)
                                  return;
                              PaymentSimControl::markPaid(transactionNumber, presenter, [result](bool paid) {
                                  // An "unknown" answer, a socket error or a timeout in markPaid
                                  // all end as "fail".
                                  result(paid ? QStringLiteral("success") : QStringLiteral("fail"));
                              });
                              return;
                          }
                      });
    return true;
}
