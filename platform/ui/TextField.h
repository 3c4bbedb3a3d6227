#pragma once

#include <QLineEdit>

#include <functional>

// A one-line text field whose owner may refuse a user's edit before it
// stands, as a phone's text-field delegate does: the field tells it where
// the edit begins (in UTF-16 positions of the old text), how many positions
// it replaces and what it inserts. Typing, deleting, pasting, dropping and
// input-method text are all asked; text set by the program is not. A refused
// edit leaves the text, the cursor and the selection as they were, so an
// edit is taken whole or not at all (a surrogate pair is never split).
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    using ShouldChange = std::function<bool(int location, int length, const QString &replacement)>;

    explicit TextField(QWidget *parent = nullptr);

    void setShouldChange(ShouldChange shouldChange) { m_shouldChange = std::move(shouldChange); }
    // Called after a refused edit was undone, for a rule that then trims the text.
    void setRefused(std::function<void()> refused) { m_refused = std::move(refused); }

    // The edit that turned `before` into `after`, given where the cursor and
    // the selection were before it and where the cursor is after it.
    struct Edit
    {
        int location = 0;
        int length = 0;
        QString replacement;
    };
    static Edit editBetween(const QString &before, int cursorBefore, int selectionStart, int selectionLength,
                            const QString &after, int cursorAfter);

protected:
    bool event(QEvent *event) override;

private:
    ShouldChange m_shouldChange;
    std::function<void()> m_refused;
};
