#pragma once

#include "platform/ui/ViewController.h"

class WebView;

// One web page by `flag` (ShoppingMallPage): the device instructions, the
// shop, or the chat-service access page of the bound device, in a web view
// of the screen's width and 50 points more than its height. The address is
// read once, when the view loads. The page shows no progress or error of
// its own.
class ShoppingMallViewController : public ViewController
{
    Q_OBJECT
public:
    // The web view reaches this far below the screen's height.
    static constexpr int kExtraHeight = 50;

    explicit ShoppingMallViewController(QWidget *parent = nullptr);

    int flag() const { return m_flag; }
    void setFlag(int flag) { m_flag = flag; }

    WebView *webView() const { return m_webView; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initSubViews();

    int m_flag = 0;
    WebView *m_webView = nullptr;
};
