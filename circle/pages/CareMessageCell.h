#pragma once

#include "circle/pages/RelativeMessageCell.h"

class Button;

// A care message: its text on up to two lines and "关爱Ta" to answer it.
class CareMessageCell : public RelativeMessageCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("careMsgReuse");
    static constexpr int kHeight = 200;

    explicit CareMessageCell(const QString &reuseIdentifier = ReuseIdentifier, QWidget *parent = nullptr);
    void configureCellWithDic(const QJsonObject &record) override;

    QLabel *careTextLbel() const { return m_careTextLbel; }
    Button *careHimBtn() const { return m_careHimBtn; }

private:
    QLabel *m_careTextLbel;
    Button *m_careHimBtn;
};
