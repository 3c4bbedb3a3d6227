#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class QPushButton;
class URLImageView;

// The My tab's 210-point header: background, round avatar, the profile
// button, the name, and a translucent band with the region, the level and
// the health points above their icons and captions.
class NewHeaderCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kHeight = 210;

    explicit NewHeaderCell(QWidget *parent = nullptr);

    URLImageView *headerImageView() const { return m_headerImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *addressLabel() const { return m_addressLabel; }
    QLabel *levelLabel() const { return m_levelLabel; }
    QLabel *healthPointLabel() const { return m_healthPointLabel; }
    QPushButton *peronInfoBtn() const { return m_peronInfoBtn; }

private:
    void initSubViews();
    void addBand(int width);
    void addCaptions(int width, int top);

    URLImageView *m_headerImageView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_addressLabel = nullptr;
    QLabel *m_levelLabel = nullptr;
    QLabel *m_healthPointLabel = nullptr;
    QPushButton *m_peronInfoBtn = nullptr;
};
