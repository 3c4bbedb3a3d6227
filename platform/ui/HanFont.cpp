#include "platform/ui/HanFont.h"

#include <QFont>
#include <QApplication>

namespace HanFont {

void preferSimplifiedChinese()
{
    // Only a name is added: the face is opened when a Han character is drawn,
    // so start-up does not wait for it.
    QFont font = QApplication::font();
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    const QString chinese = QString::fromLatin1(kSimplifiedChineseFamily);
    if (families.contains(chinese))
        return;
    families << chinese;
    font.setFamilies(families);
    QApplication::setFont(font);
}

} // namespace HanFont
