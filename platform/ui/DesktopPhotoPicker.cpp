/*
 * Picks photos on the desktop by one of two paths. The camera path presents a
 * CameraCaptureController over the page that holds the presenter. The file path opens a non-native
 * file dialog, drops duplicate choices and reports how many photos are coming. Both paths end in
 * prepare, which reads and finishes the pictures through BackgroundQueue and then hands the result
 * to answer with `done`.
 */
#include "platform/ui/DesktopPhotoPicker.h"

#include "platform/camera/Camera.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/ui/CameraCaptureController.h"
#include "platform/ui/ViewController.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {

// The page that shows `widget`, which presents the camera.
ViewController *pageOf(QWidget *widget)
{
    // Starts at the widget itself and walks up its parents to the nearest ViewController.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *page = qobject_cast<ViewController *>(w))
            return page;
    }
    return nullptr;
}

} // namespace

bool DesktopPhotoPicker::isSourceTypeAvailable(SourceType source) const
{
    // `::Camera` names the camera class, because inside this class `Camera` is the SourceType
    // value. The photo library is always available.
    return source == PhotoLibrary || ::Camera::shared().isAvailable();
}

void DesktopPhotoPicker::pickPhotos(QWidget *presenter, const Options &options, Completion done)
{
    if (options.source == Camera)
        takePhoto(presenter, options, std::move(done));
    else
        chooseFiles(presenter, options, std::move(done));
}

void DesktopPhotoPicker::takePhoto(QWidget *presenter, const Options &options, Completion done)
{
    ViewController *page = pageOf(presenter);
    if (!page || !::Camera::shared().isAvailable()) {
        // Like any picker, it answers after the call.
        QTimer::singleShot(0, [done] { done({}); });
        return;
    }
    // Has no parent. The capture page is its own connection context, so the handler goes away with
    // it.
    auto *capture = new CameraCaptureController;
    QObject::connect(capture, &CameraCaptureController::finished, capture, [capture, options, done](const QImage &still) {
        // The camera page goes first; then the still is handed on.
        capture->dismissViewController(true, [still, options, done] {
            if (still.isNull()) {
                done({});
                return;
            }
            // Reports the one photo that is coming before the slow preparation starts.
            if (options.preparing)
                options.preparing(1);
            // The still is the only kept photo, with an empty identifier and no files to read.
            // options.preselected is not added on this path.
            prepare({PhotoAsset{QString(), still}}, {}, options, done);
        });
    });
    page->presentViewController(capture, true);
}

void DesktopPhotoPicker::prepare(const QList<PhotoAsset> &kept, const QStringList &files, const Options &options,
                                 Completion done)
{
    // Decoding, cropping and scaling a camera-sized picture takes long: it is
    // done off the GUI thread, and the pick answers once it is done.
    const int longestSide = longestSideFor(options);
    BackgroundQueue::startInOrder<Finished>(
        QCoreApplication::instance(),
        [kept, files, options, longestSide] {
            // The order is the kept photos first, then the files in the order the dialog gave
            // them.
            QList<PhotoAsset> chosen = kept;
            for (const QString &file : files)
                chosen.append(PhotoAsset{file, readPicture(file, options.allowsEditing, longestSide)});
            return finish(chosen, options, longestSide);
        },
        [options, done](const Finished &finished) { answer(options, finished, done); });
}

void DesktopPhotoPicker::chooseFiles(QWidget *presenter, const Options &options, Completion done)
{
    // Parented to the presenter's top-level window; with no presenter the dialog has no parent.
    auto *dialog = new QFileDialog(presenter ? presenter->window() : nullptr, QObject::tr("选择照片"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   QObject::tr("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"));
    // The dialog deletes itself when closed, which also drops the two handlers below, since it is
    // their context.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A maximumCount of 0 or 1 allows a single file; anything above 1 allows several.
    dialog->setFileMode(options.maximumCount > 1 ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Shared by both handlers: a dialog closed without a choice answers empty, and one that had a
    // choice does not answer a second time.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [options, done, answered](const QStringList &files) {
        *answered = true;
        // A file chosen before is not added twice.
        QStringList added;
        // Drops a file chosen twice in this dialog and any file whose path is already the
        // identifier of a preselected photo.
        for (const QString &file : files) {
            if (!added.contains(file)
                && std::none_of(options.preselected.cbegin(), options.preselected.cend(),
                                [&](const PhotoAsset &asset) { return asset.identifier == file; }))
                added << file;
        }
        // Example: maximum 9 with 3 preselected leaves room 6, so 8 new files report 6 coming. A
        // maximum of 0 sets no limit. A negative room counts as 0, and then preparing is not
        // called. Only the reported number is limited here; every added file goes to prepare.
        const qsizetype room = options.maximumCount > 0 ? options.maximumCount - options.preselected.size() : added.size();
        const int coming = int(std::min(added.size(), std::max<qsizetype>(room, 0)));
        if (options.preparing && coming > 0)
            options.preparing(coming);
        // Preselected photos are passed as kept, so the answer holds the earlier choices followed
        // by the new files.
        prepare(options.preselected, added, options, done);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered] {
        if (!*answered)
            done({});
    });
    // open() returns at once, and the answer comes from the handlers above.
    dialog->open();
}
