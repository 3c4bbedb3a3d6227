#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QPushButton>

class QLabel;

class QScrollArea;

// "关于我们": the app's version and our texts about Pacelet, its values and
// its contacts, in white blocks on a scrolling grey page; the bar button
// "意见反馈" opens the feedback page.
class AboutUSViewController : public ViewController
{
    Q_OBJECT
public:
    explicit AboutUSViewController(QWidget *parent = nullptr);
    ~AboutUSViewController() override;

    // "版本号:Ver " and the application's version.
    static QString versionText();

    QPushButton *feedbackButton() const { return m_feedback; }
    QLabel *versionLabel() const { return m_version; }
    QScrollArea *scrollView() const { return m_scroll; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void customNavigation();
    void handleFeedBack();
    void initSubviews();
    QWidget *headerBlock(QWidget *content, int top);
    QWidget *titledBlock(QWidget *content, int top, int height, const QString &icon, const QString &title);
    void addBody(QWidget *block, const QString &text, int height);
    void addContacts(QWidget *block);

    QPointer<QPushButton> m_feedback;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_version = nullptr;
};
