#pragma once

#include "circle/pages/RelativeMessageCell.h"

// An answered request ("已通过", "已拒绝"), or a message of a kind this app
// does not know, shown as a neutral answered row without a status.
class ApplyAgreedCell : public RelativeMessageCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("applyhandleReuse");

    explicit ApplyAgreedCell(const QString &reuseIdentifier = ReuseIdentifier, QWidget *parent = nullptr);

    QLabel *applyHandleLabel() const { return m_applyHandleLabel; }

private:
    QLabel *m_applyHandleLabel;
};
