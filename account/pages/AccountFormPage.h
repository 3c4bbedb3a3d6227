#pragma once

#include "platform/ui/ViewController.h"

class Button;
class QLabel;
class TextField;

// The light grey form pages of the account flows (login and the two
// registration steps). They keep the welcome page's bar colour with white
// items and a white title; a tap on the page outside a field puts the
// keyboard away. Their views are built in initSubViews once the view loads.
class AccountFormPage : public ViewController
{
    Q_OBJECT
public:
    static QColor backgroundColor();
    static QColor lineColor();
    static QColor linkColor();
    // The system font at a size in points.
    static QFont pixelFont(int pixels);

    // White bar items and a white 18-point title, as every page pushed from
    // the welcome page has them.
    static void applyBarLook(ViewController *page);

    // The pages' parts: the large button with the loginUnselect and
    // loginSelected images, an icon, a row label, an input field (17-point
    // text, no frame, transparent) and a thin light grey line.
    static Button *makeActionButton(const QString &title, const QRect &frame, QWidget *parent);
    static QLabel *makeIcon(const QString &imageName, const QRect &frame, QWidget *parent);
    static QLabel *makeLabel(const QString &text, const QRect &frame, QWidget *parent);
    static TextField *makeField(const QString &placeholder, const QRect &frame, QWidget *parent);
    static QWidget *makeLine(const QRect &frame, QWidget *parent);

    // A request that got no usable reply (its cause is in the user log):
    // the HUD's error state.
    static void showNetworkError();

protected:
    explicit AccountFormPage(QWidget *parent = nullptr);

    void viewDidLoad() override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    virtual QString pageTitle() const = 0;
    virtual void initSubViews() = 0;
};
