#pragma once

#include "platform/ui/TableViewCell.h"

class Button;
class QLabel;
class TapLabel;
class URLImageView;
class WBStatusPhotosView;
struct PersonInfoData;

// The home page's header: background picture, avatar, name, the counts of
// fans and follows, level and health points, the sex icon and the album.
class MyHomePageHeaderCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit MyHomePageHeaderCell(QWidget *parent = nullptr);

    // A missing person shows empty texts and zero counts.
    void configureCellWithPersonData(const PersonInfoData *person);

    URLImageView *headerImageView() const { return m_headerImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    TapLabel *fansLabel() const { return m_fansLabel; }
    TapLabel *focusLabel() const { return m_focusLabel; }
    QLabel *levelLabel() const { return m_levelLabel; }
    QLabel *healthPointLabel() const { return m_healthPointLabel; }
    QLabel *sexImageView() const { return m_sexImageView; }
    QString sexImageName() const { return m_sexImageName; }
    Button *editInfoBtn() const { return m_editInfoBtn; }
    WBStatusPhotosView *wbStatusPhotoView() const { return m_wbStatusPhotoView; }

private:
    void setSexImage(const QString &name);

    URLImageView *m_headerImageView;
    QLabel *m_nameLabel;
    TapLabel *m_fansLabel;
    TapLabel *m_focusLabel;
    QLabel *m_levelLabel;
    QLabel *m_healthPointLabel;
    QLabel *m_sexImageView;
    QString m_sexImageName;
    Button *m_editInfoBtn;
    WBStatusPhotosView *m_wbStatusPhotoView;
};
