#pragma once

#include "platform/services/PhotoAlbum.h"

#include <QString>

// A desktop keeps its photos in the user's pictures folder: a saved image
// becomes a new PNG file there, named by the time of the save (with a count
// when one of that name exists).
class DesktopPhotoAlbum : public PhotoAlbum
{
public:
    void saveImage(const QImage &image, Completion done) override;

    // The folder the images go to.
    static QString folder();
};
