#pragma once

#include "circle/pages/RelativeCodeScanner.h"

// The desktop scan: one picture from the photo picker's library, read by
// zbar. A picture without a code, or a file with no picture, reports NoCode;
// a closed picker Cancelled.
class PhotoCodeScanner : public RelativeCodeScanner
{
public:
    void scan(ViewController *host, Completion done) override;
};
