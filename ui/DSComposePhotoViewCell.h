#pragma once

#include "platform/ui/PhotoPicker.h"

#include <QWidget>

class QPushButton;
class URLImageView;

// One photo tile: the picture filling the tile with rounded corners, and a
// 25 × 25 delete button at its top-left corner. The compose grid gives it a
// picker asset and its item index; the album editor fills the image view
// with its own pictures and hides the delete button. A tap on the tile
// reports `tapped`.
class DSComposePhotoViewCell : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kPhotoCellIdentifier = QStringLiteral("kPhotoCellIdentifier");

    explicit DSComposePhotoViewCell(QWidget *parent = nullptr);

    URLImageView *imageView();
    QPushButton *deletePhotoButton();

    const PhotoAsset &asset() const { return m_asset; }
    // Shows the asset's ready picture at once, else the picture at the
    // asset's library location (a file on the desktop) once it is read.
    void setAsset(const PhotoAsset &asset);
    // A photo still being prepared: a grey tile with a turning wheel and
    // no delete button, named "preparingPhoto".
    void showPreparing();
    int indexpath() const { return m_indexpath; }
    void setIndexpath(int item) { m_indexpath = item; }

signals:
    void tapped();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    URLImageView *m_imageView = nullptr;
    QPushButton *m_deletePhotoButton = nullptr;
    PhotoAsset m_asset;
    int m_indexpath = -1;
};
