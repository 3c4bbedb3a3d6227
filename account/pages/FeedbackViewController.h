#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QPushButton>

class QLabel;

class QTextEdit;

// The feedback page: a text of at most 100 UTF-16 units (FeedbackTextLimit),
// sent with "提交" to the service host as a raw-text post; the page pops
// when the reply or the failure arrives, without a message. The keyboard is
// up as soon as the page shows.
class FeedbackViewController : public ViewController
{
    Q_OBJECT
public:
    explicit FeedbackViewController(QWidget *parent = nullptr);
    ~FeedbackViewController() override;

    QTextEdit *textView() const { return m_textView; }
    QPushButton *submitButton() const { return m_submit; }
    QLabel *hintLabel() const { return m_hint; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void customNavigation();
    void initSubViews();
    // Applies the limit after every edit: an edit that would pass it leaves
    // the first 100 units of what it would give.
    void textViewDidChange();
    void handleNavigaionSave();
    void postFeedbackTextToServer();

    QTextEdit *m_textView = nullptr;
    QLabel *m_hint = nullptr;
    QPointer<QPushButton> m_submit;
    bool m_sending = false;
};
