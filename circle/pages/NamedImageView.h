#pragma once

#include <QString>
#include <QWidget>

// An image view showing one of the app's named images drawn at the view's
// size, whatever size the view takes later (the moment's background bubble
// grows with its moment).
class NamedImageView : public QWidget
{
    Q_OBJECT
public:
    explicit NamedImageView(const QString &imageName, QWidget *parent = nullptr);

    QString imageName() const { return m_imageName; }
    void setImageName(const QString &imageName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
};
