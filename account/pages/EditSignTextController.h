#pragma once

#include "account/pages/ProfileTextEditController.h"

// "签名": edits the user's signature.
class EditSignTextController : public ProfileTextEditController
{
    Q_OBJECT
public:
    explicit EditSignTextController(QWidget *parent = nullptr);
};
