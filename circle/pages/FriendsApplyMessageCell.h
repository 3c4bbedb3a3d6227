/*
 * Declares the cell for a pending relative request, which exposes its agree and reject buttons
 * through getters; the cell itself connects nothing to them.
 */
#pragma once

#include "circle/pages/RelativeMessageCell.h"

class Button;

// A relative request waiting for an answer: "同意" and "拒绝".
class FriendsApplyMessageCell : public RelativeMessageCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("applyReuse");

    explicit FriendsApplyMessageCell(const QString &reuseIdentifier = ReuseIdentifier, QWidget *parent = nullptr);

    Button *agreeBtn() const { return m_agreeBtn; }
    Button *rejectBtn() const { return m_rejectBtn; }

private:
    Button *m_agreeBtn;
    Button *m_rejectBtn;
};
