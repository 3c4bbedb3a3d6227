#pragma once

#include <QObject>

class QSocketNotifier;

// The signals that end a desktop app (SIGTERM from a session that ends or a
// service manager, SIGINT from Ctrl+C in its terminal, SIGHUP when that
// terminal goes) quit it as closing its window does: the event loop ends,
// so the work done at quit runs (the preferences and the user log are
// written, a card operation finishes, the data folder's lock is let go)
// instead of the process ending where it stands. The signal handler only
// writes a byte to a socket; the quit happens on the main thread, where the
// notifier reads it.
class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

    // Catches the signals from now on; false (and they end the process as
    // before) when the socket pair cannot be made.
    bool install();

signals:
    // A signal came: the quit starts right after this.
    void quitting();

private:
    static void handle(int signal);
    void received();

    QSocketNotifier *m_notifier = nullptr;
};
