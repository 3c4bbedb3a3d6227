#pragma once

#include "platform/ui/PopupOverlay.h"

#include <QStringList>

class QAbstractButton;

// A choice of actions rising from the bottom of the window over a dimmed
// page, as a phone's action sheet. Buttons are numbered as the phone numbers
// them: the destructive button first (when there is one), then the other
// buttons in order, then the cancel button. A tap on a button (or, when there
// is a cancel button, outside the sheet) reports its index and the sheet goes.
class ActionSheet : public PopupOverlay
{
    Q_OBJECT
public:
    static constexpr int kButtonHeight = 57;
    static constexpr int kMargin = 8;

    ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                const QStringList &otherButtonTitles);

    int numberOfButtons() const { return int(m_titles.size()); }
    int cancelButtonIndex() const { return m_cancelIndex; }           // -1 without one
    int destructiveButtonIndex() const { return m_destructiveIndex; } // -1 without one
    int firstOtherButtonIndex() const;
    QString buttonTitleAtIndex(int index) const { return m_titles.value(index); }
    QAbstractButton *buttonAtIndex(int index) const { return m_buttons.value(index); }

    // Shows the sheet over the window that holds `view`.
    void showInView(QWidget *view);

protected:
    QRect panelFrame(const QSize &size) const override;
    void tappedOutside() override;

private:
    void buildPanel(const QString &title);
    int groupHeight() const;

    QStringList m_titles;
    QList<QAbstractButton *> m_buttons;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    QWidget *m_group = nullptr;
    QWidget *m_cancelGroup = nullptr;
    int m_titleHeight = 0;
};
