#pragma once

#include "account/pages/ProfileTextEditController.h"

// "爱好": edits the user's hobbies.
class EditHobyController : public ProfileTextEditController
{
    Q_OBJECT
public:
    explicit EditHobyController(QWidget *parent = nullptr);
};
