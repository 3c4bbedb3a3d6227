/*
 * Shows a relative message with its care text under the base cell's care label and a "关爱Ta" button
 * below that. The constructor places both from the label's bottom edge. configureCellWithDic fills
 * the base fields first and then the text from the record's "MessageText".
 */
#include "circle/pages/CareMessageCell.h"

#include "circle/PersonInfoData.h"
#include "circle/pages/PeopleViews.h"
#include "platform/ui/Button.h"

#include <QLabel>

CareMessageCell::CareMessageCell(const QString &reuseIdentifier, QWidget *parent)
    : RelativeMessageCell(reuseIdentifier, QStringLiteral("你还没有关爱过Ta"), Qt::black, parent)
{
    // The text block starts at the bottom edge of the care label the base constructor placed. For
    // example, a label ending at y 59 puts the text at 60 and the button at 130 (60 + 50 + 20).
    const int textTop = careLbel()->geometry().bottom() + 1;
    m_careTextLbel = PeopleViews::label(contentView(), QRect(80, textTop, 150, 50), 15, Qt::black);
    m_careTextLbel->setWordWrap(true);
    // Two lines fit the label; it clips what follows.
    m_careTextLbel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_careHimBtn = PeopleViews::pictureButton(contentView(), QRect(80, textTop + 50 + 20, 150, 40), QStringLiteral("关爱Ta"),
                                              QStringLiteral("careHimBtnD_icon"), QStringLiteral("careHimBtnT_icon"));
}

void CareMessageCell::configureCellWithDic(const QJsonObject &record)
{
    RelativeMessageCell::configureCellWithDic(record);
    // A missing "MessageText" key gives an undefined JSON value, which reaches
    // PersonInfoData::text as an invalid QVariant.
    m_careTextLbel->setText(PersonInfoData::text(record.value(QStringLiteral("MessageText")).toVariant()));
}
