#pragma once

#include <QPointer>
#include <QWidget>

class Button;
class QPushButton;

// The pop-down menu of the relatives pages: a dimming view over the whole
// navigation stack (bar included) and a frosted panel at the top with a
// close button and entries with left-aligned white titles, a white line
// under each. The frost is painted: no platform blur is needed.
class BlurredMenuPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kEntryHeight = 50;
    static constexpr int kFirstEntryTop = 70;

    // Adds the dimming view and the panel (`height` high) over `host`.
    BlurredMenuPanel(QWidget *host, int height);
    ~BlurredMenuPanel() override;

    // An entry at `top`; its action runs on touch up inside.
    QPushButton *addEntry(const QString &title, int top);
    Button *closeButton() const { return m_closeButton; }
    QWidget *dimmingView() const { return m_dimmingView; }
    QList<QPushButton *> entries() const { return m_entries; }

    // Takes the panel away and keeps the dimming view (an alert follows).
    void removePanelOnly();
    // Takes both away.
    void removeAll();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_dimmingView;
    Button *m_closeButton;
    QList<QPushButton *> m_entries;
};
