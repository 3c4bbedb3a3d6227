#include "ui/LossQuestion.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"

void LossQuestion::followSending(bool sending, const QString &text)
{
    if (sending) {
        ProgressHUD::showWithStatus(text, ProgressHUD::Blocking);
        return;
    }
    // Only this sign goes, in the centre or beside a firmware install's ring
    // that the question left going; another page's HUD that replaced it stays.
    ProgressHUD::dismissSign(text);
}

AlertView *LossQuestion::ask(QWidget *view, const QString &title, const QString &message, const QString &keepTitle,
                             const QString &goOnTitle, std::function<void(bool goOn)> answered)
{
    auto *alert = new AlertView(title, message, keepTitle, {goOnTitle});
    alert->setClickedHandler([answered = std::move(answered)](int index) { answered(index != 0); });
    // It comes up when the sending ends: a tap meant for the page loses nothing.
    alert->setGuardsStrayPresses(true);
    alert->showInView(view);
    return alert;
}
