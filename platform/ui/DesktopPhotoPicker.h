#pragma once

#include "platform/ui/PhotoPicker.h"

// The desktop's picker: a file dialog over the app window for image files
// (one or several as the options ask); the camera is the same dialog.
class DesktopPhotoPicker : public PhotoPicker
{
public:
    bool isSourceTypeAvailable(SourceType source) const override;
    void pickPhotos(QWidget *presenter, const Options &options, Completion done) override;
};
