#pragma once

#include "platform/ui/ViewController.h"

class QLabel;

// The welcome page that a user who is not logged in sees, at the root of its
// own navigation stack. It has no navigation bar.
class WBViewController : public ViewController
{
    Q_OBJECT
public:
    explicit WBViewController(QWidget *parent = nullptr);

    static QColor brandColor();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QLabel *m_title = nullptr;
};
