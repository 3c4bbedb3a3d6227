#pragma once

#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// "备注名称": renames a relative. An edit that starts at position 10 or
// later is refused and the text cut to 10; an earlier edit (a paste at the
// start) is taken whole. "保存" sends the remark, empty or not, and pops at
// once; "取消" pops without sending.
class RemarkSetViewController : public ViewController
{
    Q_OBJECT
public:
    explicit RemarkSetViewController(QWidget *parent = nullptr);

    void setRelativeID(qint64 relativeId) { m_relativeID = relativeId; }
    qint64 relativeID() const { return m_relativeID; }
    TextField *remarkTF() const { return m_remarkTF; }

    bool shouldChangeCharacters(int location, int length, const QString &replacement);
    void saveAndDisMissCurrentPage();
    void disMissCurrentPage();

protected:
    void viewDidLoad() override;

private:
    void cutToLimit();

    qint64 m_relativeID = 0;
    QPointer<TextField> m_remarkTF;
};
