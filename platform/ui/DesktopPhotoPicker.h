#pragma once

#include "platform/ui/PhotoPicker.h"

// The desktop's picker: a file dialog over the app window for image files
// (one or several as the options ask); the camera is the capture page over
// the presenter's page, available when the device has a camera.
class DesktopPhotoPicker : public PhotoPicker
{
public:
    bool isSourceTypeAvailable(SourceType source) const override;
    void pickPhotos(QWidget *presenter, const Options &options, Completion done) override;

private:
    static void takePhoto(QWidget *presenter, const Options &options, Completion done);
    static void chooseFiles(QWidget *presenter, const Options &options, Completion done);
};
