#include "ui/DSComposePhotoViewCell.h"

#include "platform/ui/Images.h"
#include "platform/ui/URLImageView.h"

#include <QMouseEvent>
#include <QPushButton>

DSComposePhotoViewCell::DSComposePhotoViewCell(QWidget *parent)
    : QWidget(parent)
{
}

URLImageView *DSComposePhotoViewCell::imageView()
{
    if (m_imageView)
        return m_imageView;
    m_imageView = new URLImageView(this);
    m_imageView->setGeometry(rect());
    m_imageView->setContentMode(URLImageView::ScaleAspectFill);
    m_imageView->setCornerRadius(6);
    m_imageView->setStyleSheet(QStringLiteral("border: 0.5px solid white;"));
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_deletePhotoButton = new QPushButton(this);
    m_deletePhotoButton->setGeometry(0, 0, 25, 25);
    m_deletePhotoButton->setIcon(QIcon(Images::imageNamed(QStringLiteral("compose_close"))));
    m_deletePhotoButton->setFlat(true);
    m_imageView->show();
    return m_imageView;
}

QPushButton *DSComposePhotoViewCell::deletePhotoButton()
{
    imageView();
    return m_deletePhotoButton;
}

void DSComposePhotoViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}

void DSComposePhotoViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_imageView)
        m_imageView->setGeometry(rect());
}
