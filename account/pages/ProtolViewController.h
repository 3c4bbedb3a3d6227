#pragma once

#include "platform/ui/ViewController.h"

class QTextBrowser;

// The user agreement and privacy policy: the package's "licience.htm" shown
// over the whole screen under the title "用户协议及隐私政策". A missing or
// unreadable file leaves the page empty.
class ProtolViewController : public ViewController
{
    Q_OBJECT
public:
    // Where the package keeps the page.
    static inline const QString ResourcePath = QStringLiteral(":/licience.htm");

    explicit ProtolViewController(QWidget *parent = nullptr);

    QTextBrowser *webView() const { return m_webView; }

protected:
    void viewDidLoad() override;

private:
    QTextBrowser *m_webView = nullptr;
};
