#include "circle/pages/PhotoCodeScanner.h"

#include "circle/QrCodeReader.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/ViewController.h"

#include <memory>

void PhotoCodeScanner::scan(ViewController *host, Completion done)
{
    PhotoPicker::Options options;
    options.source = PhotoPicker::PhotoLibrary;
    // A code small in a large photo is read from the photo as it is.
    options.fitsScreen = false;
    // A file that holds no picture holds no code: the scan says so in its
    // own words, not the picker's.
    auto unreadable = std::make_shared<bool>(false);
    options.notice = [unreadable](const QString &) { *unreadable = true; };
    PhotoPicker::shared().pickPhotos(host, options, [done = std::move(done), unreadable](const QList<PhotoAsset> &chosen) {
        if (chosen.isEmpty()) {
            done(*unreadable ? Outcome::NoCode : Outcome::Cancelled, QString());
            return;
        }
        const std::optional<QString> text = QrCodeReader::decode(chosen.first().image);
        if (text)
            done(Outcome::Decoded, *text);
        else
            done(Outcome::NoCode, QString());
    });
}
