#include "platform/ui/DesktopPhotoPicker.h"

#include "platform/camera/Camera.h"
#include "platform/ui/CameraCaptureController.h"
#include "platform/ui/ViewController.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The page that shows `widget`, which presents the camera.
ViewController *pageOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *page = qobject_cast<ViewController *>(w))
            return page;
    }
    return nullptr;
}

} // namespace

bool DesktopPhotoPicker::isSourceTypeAvailable(SourceType source) const
{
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
    auto *capture = new CameraCaptureController;
    QObject::connect(capture, &CameraCaptureController::finished, capture, [capture, options, done](const QImage &still) {
        // The camera page goes first; then the still is handed on.
        capture->dismissViewController(true, [still, options, done] {
            done(still.isNull() ? QList<PhotoAsset>{} : finish({PhotoAsset{QString(), still}}, options));
        });
    });
    page->presentViewController(capture, true);
}

void DesktopPhotoPicker::chooseFiles(QWidget *presenter, const Options &options, Completion done)
{
    auto *dialog = new QFileDialog(presenter ? presenter->window() : nullptr, QObject::tr("选择照片"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   QObject::tr("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(options.maximumCount > 1 ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [options, done, answered](const QStringList &files) {
        *answered = true;
        QList<PhotoAsset> chosen;
        for (const QString &file : files) {
            QImageReader reader(file);
            reader.setAutoTransform(true);
            chosen.append(PhotoAsset{file, reader.read()});
        }
        done(finish(chosen, options));
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered] {
        if (!*answered)
            done({});
    });
    dialog->open();
}
