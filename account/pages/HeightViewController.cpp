/*
 * Supplies the height page's Field: the title, the ProfileEdit::changeHeight setter, the numbers
 * 60 and 170, and a formatter that turns centimetres into metres with two decimals.
 */
#include "account/pages/HeightViewController.h"


const BodyValueViewController::Field &HeightViewController::field()
{
    // Built once on first call and shared by every page and by postHeightToServer; for example,
    // the formatter turns 175 into "1.75 m".
    static const Field height{QStringLiteral("选择身高"), &ProfileEdit::changeHeight, 60, 170,
                              [](int cm) { return QStringLiteral("%1 m").arg(cm / 100.0, 0, 'f', 2); }};
    return height;
}

HeightViewController::HeightViewController(QWidget *parent)
    : BodyValueViewController(field(), parent)
{
}
