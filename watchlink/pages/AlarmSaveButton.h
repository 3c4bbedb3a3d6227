#pragma once

#include <QPushButton>

// The alarm pages' "save" button at the right of the navigation bar: the
// localized "save" in white on the red bar, dimmed while pressed.
class AlarmSaveButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr QSize kSize = QSize(40, 20);

    explicit AlarmSaveButton(QWidget *parent = nullptr);
};
