#pragma once

#include <QObject>
#include <QPointer>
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
    // Shows `text` in the HUD while `sending`; once not, takes that sign
    // down (also beside a firmware install's ring), unless another has
    // replaced it.
    static void followSending(bool sending, const QString &text);
    // Button 0 keeps everything, button 1 goes on; `answered` hears which.
    static AlertView *ask(QWidget *view, const QString &title, const QString &message, const QString &keepTitle,
                          const QString &goOnTitle, std::function<void(bool goOn)> answered);

    // The one question before a step that deletes walked records (an
    // unbind, a logout), following the check that comes first
    // (UnsentStepsCheck): its sending under the HUD, its question over
    // `view` with the count it found, and `cleared` once nothing is left
    // to lose or the user chose to lose it. `shown` hears each question put up.
    template <class Check>
    static void follow(QWidget *view, Check *check, std::function<void()> cleared,
                       std::function<void(AlertView *)> shown = {})
    {
        using State = typename Check::State;
        QObject::connect(check, &Check::stateChanged, view, [view, check, cleared, shown](State state) {
            followSending(state == State::Uploading, Check::uploadingText());
            if (state == State::Cleared) {
                cleared();
                return;
            }
            if (state != State::Asking)
                return;
            AlertView *alert = ask(view, check->questionTitle(), check->questionMessage(), Check::keepTitle(),
                                   check->goOnTitle(), [check = QPointer<Check>(check)](bool goOn) {
                                       if (check)
                                           check->answer(goOn);
                                   });
            if (shown)
                shown(alert);
        });
    }
};
