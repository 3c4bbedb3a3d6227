#pragma once

#include "platform/ui/ViewController.h"

#include <QUrl>

#include <optional>

class QLabel;
class WebView;

// What the competition's text and web pages share: a white-tinted bar, no
// tab bar, a light grey page and a title.
class GameInfoViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QColor kBackground = QColor::fromRgbF(0.93f, 0.93f, 0.93f);

protected:
    GameInfoViewController(const QString &title, QWidget *parent);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString m_title;
};

// A page of text: a white panel 150 points high at (0, 72) with the text in
// as many lines as fit; what does not fit is cut.
class GameTextViewController : public GameInfoViewController
{
    Q_OBJECT
public:
    static constexpr int kPanelTop = 72;
    static constexpr int kPanelHeight = 150;

    QWidget *panel() const { return m_panel; }
    QLabel *textLabel() const { return m_label; }

protected:
    GameTextViewController(const QString &title, const QString &text, QWidget *parent);
    void viewDidLoad() override;

private:
    QString m_text;
    QWidget *m_panel = nullptr;
    QLabel *m_label = nullptr;
};

// A web page below the bar: only http and https addresses load; any other
// leaves the page blank.
class GameWebViewController : public GameInfoViewController
{
    Q_OBJECT
public:
    WebView *webview() const { return m_webview; }

    // The address a held text names, when the page may load it.
    static std::optional<QUrl> loadableAddress(const QString &text);

protected:
    GameWebViewController(const QString &title, const QString &address, QWidget *parent);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString m_address;
    WebView *m_webview = nullptr;
};
