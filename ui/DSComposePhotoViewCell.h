#pragma once

#include <QWidget>

class QPushButton;
class URLImageView;

// One photo tile: the picture filling the tile with rounded corners and a
// thin white border, and a 25 × 25 delete button at its top-left corner.
// A tap on the tile reports `tapped`.
class DSComposePhotoViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit DSComposePhotoViewCell(QWidget *parent = nullptr);

    URLImageView *imageView();
    QPushButton *deletePhotoButton();

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    URLImageView *m_imageView = nullptr;
    QPushButton *m_deletePhotoButton = nullptr;
};
