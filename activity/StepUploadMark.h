#pragma once

#include <QDateTime>

// When a sync's step records last reached the host, as the step exchange
// marks it. The host ranks each day by the steps it holds when asked, so a
// rank asked before then may rank a walked day at 0: whoever holds such a
// rank asks again (the rank fetches are given this time). The mark outlives
// the run (a snapshot taken before an upload is stale after a restart too).
class StepUploadMark
{
public:
    // Marks now and posts stepsUploaded.
    static void markUploaded();
    // Invalid when records never went up.
    static QDateTime lastUpload();
};
