/*
 * Lays out the login form inside its frame. The phone row fills the top half and the password row
 * the bottom half, split by a line at h/2 and closed by a line at the bottom edge. Each row is
 * chained from its icon: the label starts 5 to the right of the icon and 8 above it, and the field
 * starts at the label's right edge, 13 above the icon.
 */
#include "account/pages/WBLoginView.h"

#include "account/pages/AccountFormPage.h"
#include "ui/Frame.h"
#include "platform/core/Localized.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <QLabel>

namespace {

constexpr int kIconSide = 25;
constexpr int kLabelWidth = 85;
constexpr int kLabelHeight = 40;

} // namespace

WBLoginView::WBLoginView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    const int h = frame.height();
    const int w = frame.width();

    QLabel *phoneIcon = AccountFormPage::makeIcon(QStringLiteral("phoneIcon.png"), QRect(0, 15, kIconSide, kIconSide), this);
    QLabel *phoneLabel = AccountFormPage::makeLabel(
        Localized::text("Phone"),
        QRect(Frame::right(phoneIcon) + 5, Frame::top(phoneIcon) - 8, kLabelWidth, kLabelHeight), this);
    phoneLabel->setAlignment(Qt::AlignCenter);
    // Both labels end at the same x, so this one width serves both fields. The label runs from 30
    // to 115, so on a 375-wide screen the field is 260 wide.
    const int fieldWidth = Screen::width() - Frame::right(phoneLabel);
    m_phoneNumberTF = AccountFormPage::makeField(
        QString(), QRect(Frame::right(phoneLabel), Frame::top(phoneIcon) - 13, fieldWidth, h / 2), this);
    m_phoneNumberTF->setObjectName(QStringLiteral("phoneNumberTF"));

    QWidget *middle = AccountFormPage::makeLine(QRect(0, h / 2, w, 1), this);
    QLabel *passIcon = AccountFormPage::makeIcon(QStringLiteral("passWordIcon.png"),
                                                 QRect(0, Frame::buttom(middle) + 15, kIconSide, kIconSide), this);
    QLabel *passLabel = AccountFormPage::makeLabel(
        Localized::text("PassWord"),
        QRect(Frame::right(passIcon) + 5, Frame::top(passIcon) - 8, kLabelWidth, kLabelHeight), this);
    passLabel->setAlignment(Qt::AlignCenter);
    m_passWordTF = AccountFormPage::makeField(
        QString(), QRect(Frame::right(passLabel), Frame::top(passIcon) - 13, fieldWidth, h / 2), this);
    m_passWordTF->setObjectName(QStringLiteral("passWordTF"));
    m_passWordTF->setEchoMode(QLineEdit::Password);

    // The bottom line sits at h - 1 so that it draws inside the frame.
    AccountFormPage::makeLine(QRect(0, h - 1, w, 1), this);
}
