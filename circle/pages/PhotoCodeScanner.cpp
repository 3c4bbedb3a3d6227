#include "circle/pages/PhotoCodeScanner.h"

#include "circle/QrCodeReader.h"
#include "platform/ui/PhotoPicker.h"
#include "ui/OMGToast.h"
#include "platform/ui/ViewController.h"

void PhotoCodeScanner::scan(ViewController *host, Completion done)
{
    PhotoPicker::Options options;
    options.source = PhotoPicker::PhotoLibrary;
    // A code small in a large photo is read from the photo as it is.
    options.fitsScreen = false;
    options.notice = [](const QString &notice) { OMGToast::showWithText(notice); };
    PhotoPicker::shared().pickPhotos(host, options, [done = std::move(done)](const QList<PhotoAsset> &chosen) {
        if (chosen.isEmpty()) {
            done(Outcome::Cancelled, QString());
            return;
        }
        const std::optional<QString> text = QrCodeReader::decode(chosen.first().image);
        if (text)
            done(Outcome::Decoded, *text);
        else
            done(Outcome::NoCode, QString());
    });
}
