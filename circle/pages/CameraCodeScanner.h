#pragma once

#include "circle/pages/RelativeCodeScanner.h"

// The scan with the camera: presents the camera reader over the host. A
// symbol it reads, "取消" and "从相册选择" each close the reader first; the
// album then goes on as the photo scan.
class CameraCodeScanner : public RelativeCodeScanner
{
public:
    void scan(ViewController *host, Completion done) override;
};
