#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// One photo chosen from the library or taken: its picture and what names it
// in its source (a file path on the desktop), so a later picker can show it
// as already chosen.
struct PhotoAsset
{
    QString identifier;
    QImage image;
};

// The image picker of the phone: one photo from the library or the camera
// (optionally "edited", that is cropped square), or several photos at once
// between a minimum and a maximum. On the desktop it is a file dialog; tests
// inject the photos it answers with.
class PhotoPicker
{
public:
    enum SourceType { PhotoLibrary, Camera };

    struct Options
    {
        SourceType source = PhotoLibrary;
        bool allowsEditing = false;
        int minimumCount = 1;
        int maximumCount = 1;
        QList<PhotoAsset> preselected;
    };
    // The chosen photos, in order; an empty list when the user cancelled.
    using Completion = std::function<void(const QList<PhotoAsset> &chosen)>;

    virtual ~PhotoPicker() = default;
    virtual bool isSourceTypeAvailable(SourceType source) const = 0;
    // Shows the picker over the window of `presenter`; `done` runs once, on
    // the main thread, after the picker has gone.
    virtual void pickPhotos(QWidget *presenter, const Options &options, Completion done) = 0;

    static PhotoPicker &shared();
    static void setShared(std::unique_ptr<PhotoPicker> picker);

    // What a picker that allows editing hands back: the centred square.
    static QImage editedImage(const QImage &image);
    // The photos as a picker hands them back: at most `maximumCount`, edited
    // when asked; none when fewer than `minimumCount` remain.
    static QList<PhotoAsset> finish(QList<PhotoAsset> chosen, const Options &options);
};
