#include "platform/ui/DesktopPhotoPicker.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

bool DesktopPhotoPicker::isSourceTypeAvailable(SourceType) const { return true; }

void DesktopPhotoPicker::pickPhotos(QWidget *presenter, const Options &options, Completion done)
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
