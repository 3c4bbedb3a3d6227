#pragma once

#include "account/ProfileEdit.h"
#include "platform/ui/ViewController.h"

class Button;
class QTextEdit;

// A free-text profile field of at most 30 units (the signature, the
// hobbies): the text goes to the host (ProfileEdit); the page waits for the
// reply without blocking and closes whatever the outcome.
class ProfileTextEditController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kMaxUnits = 30;
    static constexpr int kTextPixelSize = 18;
    static constexpr int kBarButtonSize = 30;

    QString defaultString() const { return m_defaultString; }
    void setDefaultString(const QString &text) { m_defaultString = text; }
    QTextEdit *textView() const { return m_textView; }

    void handleNavigationBack();
    void handleNavigaionSave();

protected:
    ProfileTextEditController(const QString &title, ProfileEdit::Field field, QWidget *parent);
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    // A bar button of its picture's normal ("D") and pressed ("T") forms.
    Button *barButton(const QString &picture, const QString &name, void (ProfileTextEditController::*action)());
    void customNavigation();
    void initSubViews();
    void textChanged();

    const QString m_pageTitle;
    const ProfileEdit::Field m_field;
    QString m_defaultString;
    QTextEdit *m_textView = nullptr;
    // The change this page sent, 0 before the save.
    quint64 m_change = 0;
};
