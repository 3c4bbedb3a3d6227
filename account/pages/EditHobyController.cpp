#include "account/pages/EditHobyController.h"

#include "app/PreferenceKeys.h"

EditHobyController::EditHobyController(QWidget *parent)
    : ProfileTextEditController(QStringLiteral("爱好"), QStringLiteral("changehobby"), PreferenceKeys::Hobby, parent)
{
}
