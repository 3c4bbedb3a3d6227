/*
 * Sets up the shared text editor with the title 爱好 and the Hobby field.
 */
#include "account/pages/EditHobyController.h"


EditHobyController::EditHobyController(QWidget *parent)
    : ProfileTextEditController(QStringLiteral("爱好"), ProfileEdit::Field::Hobby, parent)
{
}
