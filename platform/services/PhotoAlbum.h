#pragma once

#include <QImage>

#include <functional>
#include <memory>

// The phone's photo album, as far as the app writes to it: an image is saved
// and the completion told whether that worked.
class PhotoAlbum
{
public:
    using Completion = std::function<void(bool saved)>;

    virtual ~PhotoAlbum() = default;
    // Saves the image; `done` runs once, on the main thread, afterwards.
    virtual void saveImage(const QImage &image, Completion done) = 0;

    static PhotoAlbum &shared();
    static void setShared(std::unique_ptr<PhotoAlbum> album);
};
