#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class URLImageView;

// A table-row form of the profile header: the avatar (the kept own photo as
// its placeholder), the name, the level with its progress bar, the health
// points and the gender icon.
class HeaderCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit HeaderCell(const QRect &frame, QWidget *parent = nullptr);

    URLImageView *headerImageView() const { return m_headerImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *addressLabel() const { return m_addressLabel; }
    QLabel *levelLabel() const { return m_levelLabel; }
    QLabel *nextLevelDistanceLabel() const { return m_nextLevelDistanceLabel; }
    QLabel *healthPointLabel() const { return m_healthPointLabel; }
    QLabel *sexIcon() const { return m_sexIcon; }
    // The image the avatar shows until its own one arrives.
    static QPixmap placeholderImage();
    // "icon_sex_female_44x44.png" only for Sex 2, else the male icon.
    static QString sexIconName(qint64 sex);

private:
    QLabel *iconAt(const QRect &frame, const QString &name);
    QLabel *smallLabel(const QRect &frame, const QString &text);
    void addLevelRow(int left, int top);

    URLImageView *m_headerImageView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_addressLabel = nullptr;
    QLabel *m_levelLabel = nullptr;
    QLabel *m_nextLevelDistanceLabel = nullptr;
    QLabel *m_healthPointLabel = nullptr;
    QLabel *m_sexIcon = nullptr;
};
