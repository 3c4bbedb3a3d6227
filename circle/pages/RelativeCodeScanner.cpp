/*
 * Keeps one process-wide scanner through SharedService, by default a CameraCodeScanner. setShared
 * swaps in another implementation, such as PhotoCodeScanner.
 */
#include "circle/pages/RelativeCodeScanner.h"

#include "circle/pages/CameraCodeScanner.h"
#include "platform/core/SharedService.h"

RelativeCodeScanner &RelativeCodeScanner::shared()
{
    return SharedService<RelativeCodeScanner, CameraCodeScanner>::instance();
}

void RelativeCodeScanner::setShared(std::unique_ptr<RelativeCodeScanner> scanner)
{
    SharedService<RelativeCodeScanner, CameraCodeScanner>::replace(std::move(scanner));
}
