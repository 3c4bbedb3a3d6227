#include "circle/pages/PhotoCodeScanner.h"

#include "circle/QrCodeReader.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace {

const QString kReading = QStringLiteral("正在识别二维码");

} // namespace

void PhotoCodeScanner::scan(ViewController *host, Completion done)
{
    PhotoPicker::Options options;
    options.source = PhotoPicker::PhotoLibrary;
    // A code small in a large photo is read from the photo as it is.
    options.fitsScreen = false;
    // A large photo takes seconds to load and to read: the sign shows from
    // the moment it is chosen.
    options.preparing = [](int) { ProgressHUD::showWithStatus(kReading); };
    // A file that holds no picture holds no code: the scan says so in its
    // own words, not the picker's.
    auto unreadable = std::make_shared<bool>(false);
    options.notice = [unreadable](const QString &) { *unreadable = true; };
    PhotoPicker::shared().pickPhotos(host, options, [host = QPointer<ViewController>(host), done = std::move(done),
                                                     unreadable](const QList<PhotoAsset> &chosen) {
        if (chosen.isEmpty()) {
            ProgressHUD::dismissSign(kReading);
            done(*unreadable ? Outcome::NoCode : Outcome::Cancelled, QString());
            return;
        }
        // zbar reads a camera-sized picture for seconds: off the GUI thread.
        ProgressHUD::showWithStatus(kReading);
        const QImage picture = chosen.first().image;
        BackgroundQueue::startInOrder<std::optional<QString>>(
            host ? static_cast<QObject *>(host.data()) : qApp, [picture] { return QrCodeReader::decode(picture); },
            [done](const std::optional<QString> &text) {
                ProgressHUD::dismissSign(kReading);
                if (text)
                    done(Outcome::Decoded, *text);
                else
                    done(Outcome::NoCode, QString());
            });
    });
}
