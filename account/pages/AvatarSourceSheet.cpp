/*
 * Shows a two-source action sheet and passes the choice to the shared photo picker. The first
 * picture chosen goes to the AvatarUpload's pictureChosen. Both targets are QPointers, so a
 * picture arriving after the upload is gone is dropped.
 */
#include "account/pages/AvatarSourceSheet.h"

#include "account/AvatarUpload.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/PhotoPicker.h"
#include "ui/OMGToast.h"

AvatarSourceSheet::AvatarSourceSheet(QWidget *presenter, AvatarUpload *upload)
    : QObject(presenter)
    , m_presenter(presenter)
    , m_upload(upload)
{
}

void AvatarSourceSheet::setHeaderImage()
{
    auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("拍照"), QStringLiteral("从手机相册选择")});
    connect(sheet, &ActionSheet::clickedButtonAtIndex, this, [this, sheet](int index) {
        // Counts from the first other button, so the cancel button gives a value other than 0 and
        // 1. Example: if the first other index is 1, 拍照 at 1 gives 0.
        pickFrom(index - sheet->firstOtherButtonIndex());
    });
    sheet->showInView(m_presenter);
}

void AvatarSourceSheet::pickFrom(int sheetButton)
{
    if (sheetButton != 0 && sheetButton != 1)
        return; // the cancel button
    PhotoPicker::Options options;
    options.source = sheetButton == 0 ? PhotoPicker::Camera : PhotoPicker::PhotoLibrary;
    options.allowsEditing = true;
    // The picker's notices appear as toasts.
    options.notice = [](const QString &notice) { OMGToast::showWithText(notice); };
    PhotoPicker &picker = PhotoPicker::shared();
    // An unavailable source ends the choice without any message here.
    if (!picker.isSourceTypeAvailable(options.source))
        return;
    // The QPointer is copied into the callback and checked when the picker replies.
    picker.pickPhotos(m_presenter, options, [upload = m_upload](const QList<PhotoAsset> &chosen) {
        if (upload && !chosen.isEmpty())
            upload->pictureChosen(chosen.first().image);
    });
}
