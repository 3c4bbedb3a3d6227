#pragma once

#include <QObject>
#include <QString>

// A page's entry in the tab bar: title, image and selected image (named
// images, drawn in their own colours), and an optional badge.
class TabBarItem : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; emit changed(); }
    QString imageName() const { return m_image; }
    void setImageName(const QString &name) { m_image = name; emit changed(); }
    QString selectedImageName() const { return m_selectedImage; }
    void setSelectedImageName(const QString &name) { m_selectedImage = name; emit changed(); }
    // Images drawn in their own colours (true) or as templates in the tint.
    bool drawsOriginalColors() const { return m_original; }
    void setDrawsOriginalColors(bool original) { m_original = original; emit changed(); }
    QString badgeValue() const { return m_badge; }
    void setBadgeValue(const QString &badge) { m_badge = badge; emit changed(); }

signals:
    void changed();

private:
    QString m_title;
    QString m_image;
    QString m_selectedImage;
    QString m_badge;
    bool m_original = false;
};
