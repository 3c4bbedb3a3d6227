#pragma once

#include <functional>

class QThreadPool;

// The app's own background work: store checks, log reads, firmware images.
// It runs on a pool apart from Qt's global one, because Qt's raster painting
// splits large fills over the global pool and waits for them: with one or two
// cores, a long task there held up the next frame until it ended.
class BackgroundQueue
{
public:
    static void start(std::function<void()> work);
    // Waits for everything started so far. The application's end and each
    // test's end call it, before what the work reads is torn down.
    static void waitForDone();

private:
    static QThreadPool &pool();
};
