#pragma once

#include <QObject>
#include <QPointer>

class AvatarUpload;
class QWidget;

// Where a new avatar comes from: an action sheet (拍照, 从手机相册选择, 取消),
// then the picker with editing; the chosen picture goes to the avatar
// upload, which keeps and sends it.
class AvatarSourceSheet : public QObject
{
    Q_OBJECT
public:
    AvatarSourceSheet(QWidget *presenter, AvatarUpload *upload);

    void setHeaderImage();
    // The sheet's button from its first other button: 0 the camera, 1 the
    // library; anything else (the cancel button) does nothing.
    void pickFrom(int sheetButton);

private:
    QPointer<QWidget> m_presenter;
    QPointer<AvatarUpload> m_upload;
};
