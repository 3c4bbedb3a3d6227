#include "circle/pages/RelativeCodeScanner.h"

#include "circle/pages/PhotoCodeScanner.h"
#include "platform/core/SharedService.h"

RelativeCodeScanner &RelativeCodeScanner::shared()
{
    return SharedService<RelativeCodeScanner, PhotoCodeScanner>::instance();
}

void RelativeCodeScanner::setShared(std::unique_ptr<RelativeCodeScanner> scanner)
{
    SharedService<RelativeCodeScanner, PhotoCodeScanner>::replace(std::move(scanner));
}
