#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (a session that ends, a service manager that stops the app) quits
// the app as closing its window does: the event loop ends, so the work done
// at quit runs (the preferences and the user log are written, a card
// operation finishes) instead of the process ending where it stands. The
// signal handler only writes a byte to a socket; the quit happens on the
// main thread, where the notifier reads it.
class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

    // Catches SIGTERM from now on; false (and SIGTERM ends the process as
    // before) when the socket pair cannot be made.
    bool install();

private:
    static void handle(int signal);
    void received();

    QSocketNotifier *m_notifier = nullptr;
};
