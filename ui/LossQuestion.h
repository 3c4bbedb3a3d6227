#pragma once

#include <QString>

#include <functional>

class AlertView;
class QWidget;

// The look of a step that may lose the user's data unless something is sent
// first: the sending runs under a HUD that holds back taps, and the question
// that may follow takes no stray tap, since one of its answers loses data.
class LossQuestion
{
public:
    // Shows `text` in the HUD while `sending`; once not, takes that HUD
    // down, unless another has replaced it.
    static void followSending(bool sending, const QString &text);
    // Button 0 keeps everything, button 1 goes on; `answered` hears which.
    static AlertView *ask(QWidget *view, const QString &title, const QString &message, const QString &keepTitle,
                          const QString &goOnTitle, std::function<void(bool goOn)> answered);
};
