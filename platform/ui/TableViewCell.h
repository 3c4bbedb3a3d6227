#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class URLImageView;

// One row of a TableView. A cell made with a reuse identifier goes back to
// its table's reuse queue when it leaves the screen and is handed out again
// by dequeueReusableCell (after prepareForReuse); one made without is freed
// when it leaves the screen. The standard styles lay out an image, a text and
// a detail text; subclasses add their own views to contentView().
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    enum CellStyle {
        StyleDefault,  // image, then the text
        StyleValue1,   // text on the left, grey detail on the right
        StyleValue2,   // small tinted text, then the detail
        StyleSubtitle, // text over a smaller detail
    };
    enum AccessoryType { AccessoryNone, AccessoryDisclosureIndicator, AccessoryCheckmark };
    enum SelectionStyle { SelectionStyleNone, SelectionStyleDefault };

    static constexpr int kMargin = 15;

    explicit TableViewCell(CellStyle style = StyleDefault, const QString &reuseIdentifier = QString(),
                           QWidget *parent = nullptr);

    CellStyle style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    QWidget *contentView() const { return m_contentView; }
    QLabel *textLabel() const { return m_textLabel; }
    // Null in the default style, which has no detail text.
    QLabel *detailTextLabel() const { return m_detailTextLabel; }
    URLImageView *imageView() const { return m_imageView; }

    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    QWidget *accessoryView() const { return m_accessoryView; }
    // The cell takes `view` (a switch, a label) and shows it on the right.
    void setAccessoryView(QWidget *view);

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, bool animated = false);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    // Called before a queued cell is handed out again: it clears the
    // selection; subclasses reset what they showed.
    virtual void prepareForReuse();

    // Set by the table: the separator line under the cell (from `inset`
    // points, -1 for none) and a full line over it (first row of a group).
    void setSeparators(int bottomInset, bool topLine, const QColor &color);

protected:
    // Lays out the standard views; called whenever the cell's size changes.
    virtual void layoutSubviews();
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CellStyle m_style;
    QString m_reuseIdentifier;
    QWidget *m_contentView;
    QLabel *m_textLabel;
    QLabel *m_detailTextLabel = nullptr;
    URLImageView *m_imageView;
    AccessoryType m_accessoryType = AccessoryNone;
    QPointer<QWidget> m_accessoryView;
    QWidget *m_accessory = nullptr; // drawn indicator or checkmark
    SelectionStyle m_selectionStyle = SelectionStyleDefault;
    bool m_selected = false;
    bool m_highlighted = false;
    QColor m_background = Qt::white;
    int m_separatorInset = -1;
    bool m_topLine = false;
    QColor m_separatorColor;
};
