#pragma once

#include "platform/ui/TableViewCell.h"

#include <QStringList>

#include <functional>

class QScrollArea;
class URLImageView;

// The profile editor's 300-point header: background, the round avatar with
// "更换头像" under it, and the album strip: one 80 × 80 tile per photo
// address and an add tile at the end.
class EditInfoHeaderCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kHeight = 300;
    static constexpr int kTileSide = 80;
    static constexpr int kTileSpacing = 5;

    explicit EditInfoHeaderCell(QWidget *parent = nullptr);

    URLImageView *headerImageView() const { return m_headerImageView; }
    QScrollArea *collectionView();
    QStringList picArr() const { return m_picArr; }
    void setPicArr(const QStringList &addresses) { m_picArr = addresses; }
    void reloadData();
    // Scrolls the strip to its end, where the add tile is.
    void scrollToEnd();
    int numberOfItems() const { return int(m_picArr.size()) + 1; }
    // The tile of `index` (the add tile last); null before reloadData.
    QWidget *tileAt(int index) const;

    // Taps on the avatar and on a tile.
    std::function<void()> onAvatarTapped;
    std::function<void(int index)> didCellClickedAtindex;

private:
    void initSubViews();

    URLImageView *m_headerImageView = nullptr;
    QScrollArea *m_collectionView = nullptr;
    QWidget *m_strip = nullptr;
    QStringList m_picArr;
};
