#pragma once

#include "platform/ui/PopupOverlay.h"

#include <QStringList>

class QAbstractButton;

// The phone's own alert: a title, a message and buttons in a rounded panel
// in the middle of the dimmed window. The cancel button is index 0 and the
// other buttons follow from 1; two buttons sit side by side (cancel on the
// left), more are stacked. A tap reports the index and the alert goes.
class AlertView : public PopupOverlay
{
    Q_OBJECT
public:
    static constexpr int kWidth = 270;
    static constexpr int kButtonHeight = 44;

    AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
              const QStringList &otherButtonTitles);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    int numberOfButtons() const { return int(m_titles.size()); }
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }
    QString buttonTitleAtIndex(int index) const { return m_titles.value(index); }
    QAbstractButton *buttonAtIndex(int index) const { return m_buttons.value(index); }

    // The message as the alert breaks it into lines: at word boundaries, and
    // inside a word too long for a line.
    QStringList messageLines() const;
    static constexpr int kTextWidth = kWidth - 2 * 16;

    // Shows the alert over the key window.
    void show();
    void showInView(QWidget *view);

protected:
    QRect panelFrame(const QSize &size) const override;

private:
    class Text;

    int textHeight() const;
    bool sideBySide() const { return m_titles.size() == 2; }

    QString m_title;
    QString m_message;
    QStringList m_titles;
    bool m_hasCancel = false;
    QList<QAbstractButton *> m_buttons;
    Text *m_titleLabel;
    Text *m_messageLabel;
    QWidget *m_box;
};
