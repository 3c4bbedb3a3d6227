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
        // Already chosen: a pick adds to them, up to the maximum.
        QList<PhotoAsset> preselected;
        // Pictures are scaled down to the screen's size in device pixels
        // (never enlarged), so that a picture the app uploads is one it can
        // load and show again; a picture only read here (a code to scan)
        // keeps its size.
        bool fitsScreen = true;
        // Told, in words for the user, what the pick left out: files that
        // hold no readable picture, photos past the maximum.
        std::function<void(const QString &notice)> notice;
        // Told at once, on the main thread, when the user has chosen and the
        // new photos are still being read and scaled: how many may come
        // (beyond the preselected ones). The answer follows when they are
        // ready.
        std::function<void(int count)> preparing;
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
    // The image scaled down so that its longest side is at most
    // `longestSide` pixels, keeping its shape; a smaller one as it is.
    static QImage screenSized(const QImage &image, int longestSide);

    // The most pixels a picture is read with (a quarter below what Qt's
    // image reader allocates at once): a larger one is read smaller.
    static constexpr qint64 kMaxReadPixels = 24'000'000;
    // The picture in `file` read at the size the pick will fit it to (the
    // shorter side is what counts when it is cropped square), and never with
    // more than kMaxReadPixels; a JPEG is decoded at that size, so a photo
    // of any size a phone takes costs little memory. A picture that claims
    // more than the reader may allocate even so is unreadable (null).
    static QImage readPicture(const QString &file, bool edited, int longestSide);

    // A pick as a picker hands it back, and what it left out.
    struct Finished
    {
        QList<PhotoAsset> chosen;
        int unreadable = 0;
        int surplus = 0;
    };
    // The photos as a picker hands them back: the readable ones, at most
    // `maximumCount`, edited when asked and fitted to `longestSide` (none:
    // as they are); none when fewer than `minimumCount` remain. Safe off
    // the main thread.
    static Finished finish(QList<PhotoAsset> chosen, const Options &options, int longestSide);
    // What the options fit pictures to: the screen, or nothing.
    static int longestSideFor(const Options &options);
    // Tells the options' notice what was left out (when anything was), then
    // hands the photos to `done`.
    static void answer(const Options &options, const Finished &finished, const Completion &done);
    // The words for what a pick left out; empty when it left out nothing.
    static QString leftOutNotice(const Finished &finished, int maximumCount);
};
