#pragma once

#include <QWidget>

class TextField;

// The login form: a phone row and a password row, each an icon, a centred
// label and a field, under thin lines. Neither field limits its length.
class WBLoginView : public QWidget
{
    Q_OBJECT
public:
    explicit WBLoginView(const QRect &frame, QWidget *parent = nullptr);

    TextField *phoneNumberTF() const { return m_phoneNumberTF; }
    void setPhoneNumberTF(TextField *field) { m_phoneNumberTF = field; }
    TextField *passWordTF() const { return m_passWordTF; }
    void setPassWordTF(TextField *field) { m_passWordTF = field; }

private:
    TextField *m_phoneNumberTF = nullptr;
    TextField *m_passWordTF = nullptr;
};
