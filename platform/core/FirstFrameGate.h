#pragma once

#include <QObject>

#include <functional>

// Work that a launch's first frame does not need waits for that frame. Up
// to it the app's thread is the whole of start-up: a second thread running
// meanwhile (its page faults, and the other CPU the kernel must flush each
// time the process unmaps memory) delays the frame by a few per cent. A
// launch closes the gate before it builds its first page and opens it once
// its window's first frame is painted and the events that came with it are
// handled; with no launch under way the gate is open.
class FirstFrameGate : public QObject
{
    Q_OBJECT

public:
    static FirstFrameGate &shared();

    bool isOpen() const { return m_open; }
    void close();
    // Opens the gate; a closed one says so with opened().
    void open();
    // The launch ended before its first frame: the gate opens and what waited
    // for it does not run.
    void abandon();
    // Runs `work` now when the gate is open, else once it opens, as long as
    // `context` lives.
    void whenOpen(QObject *context, std::function<void()> work);

signals:
    void opened();

private:
    bool m_open = true;
};
