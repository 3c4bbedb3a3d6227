#include "account/pages/EditSignTextController.h"

#include "app/PreferenceKeys.h"

EditSignTextController::EditSignTextController(QWidget *parent)
    : ProfileTextEditController(QStringLiteral("签名"), QStringLiteral("changesigntext"), PreferenceKeys::SignText, parent)
{
}
