#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A pinned item of the feed: a blue "置顶" tag and the item's title.
class PinnedCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    static inline const QString kTagText = QStringLiteral("置顶");

    explicit PinnedCell(QWidget *parent = nullptr);

    QLabel *tagLabel() const { return m_tagLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }

private:
    QLabel *m_tagLabel;
    QLabel *m_contentLabel;
};
