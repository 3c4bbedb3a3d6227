/*
 * Sets up the shared text editor with the title 签名 and the SignText field.
 */
#include "account/pages/EditSignTextController.h"


EditSignTextController::EditSignTextController(QWidget *parent)
    : ProfileTextEditController(QStringLiteral("签名"), ProfileEdit::Field::SignText, parent)
{
}
