#pragma once

#include "platform/ui/ViewController.h"

#include <QStringList>

class QLabel;
class QScrollArea;
class WBDrawView;

// A second design of the My page: the header with the level progress, a
// health tip and a three-by-three grid of entries. The app does not show it.
class NewMyViewController : public ViewController
{
    Q_OBJECT
public:
    explicit NewMyViewController(QWidget *parent = nullptr);

    QStringList titleArr() const { return m_titleArr; }
    QStringList imageArr() const { return m_imageArr; }
    WBDrawView *drawView() const { return m_drawView; }
    QLabel *progressLabel() const { return m_progressLabel; }
    QLabel *nextLevelLabel() const { return m_nextLevelLabel; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QWidget *gridItem(int item) const;

    void handleSettingBtn();
    void handleDetailPush();
    void didSelectItem(int item);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initSubViews();
    QWidget *buildHeader(QWidget *content);
    QWidget *buildTipBar(QWidget *content, int top);
    void buildGrid(QWidget *content, int top);

    QStringList m_titleArr;
    QStringList m_imageArr;
    QScrollArea *m_scrollView = nullptr;
    WBDrawView *m_drawView = nullptr;
    QLabel *m_progressLabel = nullptr;
    QLabel *m_nextLevelLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QList<QWidget *> m_items;
};
