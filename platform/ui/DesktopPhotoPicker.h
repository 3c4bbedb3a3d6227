#pragma once

#include "platform/ui/PhotoPicker.h"

#include <QStringList>

// The desktop's picker: a file dialog over the app window for image files
// (one or several as the options ask), whose files are added to the photos
// already chosen; the camera is the capture page over the presenter's page,
// available when the device has a camera.
class DesktopPhotoPicker : public PhotoPicker
{
public:
    bool isSourceTypeAvailable(SourceType source) const override;
    void pickPhotos(QWidget *presenter, const Options &options, Completion done) override;

private:
    static void takePhoto(QWidget *presenter, const Options &options, Completion done);
    static void chooseFiles(QWidget *presenter, const Options &options, Completion done);
    // The kept photos and the pictures read from `files`, finished for the
    // options off the GUI thread; `done` gets them on the main thread.
    static void prepare(const QList<PhotoAsset> &kept, const QStringList &files, const Options &options,
                        Completion done);
};
