#include "platform/ui/HanFont.h"

#include <QFont>
#include <QApplication>

namespace HanFont {

void preferSimplifiedChinese()
{
    // Only a name is added: the face is opened when text is first drawn, so
    // start-up does not wait for it. It goes first, so that every platform
    // draws the app's texts, their Latin letters and digits included, in the
    // one face. Behind fontconfig's generic "Sans Serif" it drew them all
    // anyway, but only after a vain lookup of the generic name, and a list of
    // fallbacks for it, for every new font.
    QFont font = QApplication::font();
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    const QString chinese = QString::fromLatin1(kSimplifiedChineseFamily);
    if (families.value(0) == chinese)
        return;
    families.removeAll(chinese);
    families.prepend(chinese);
    font.setFamilies(families);
    QApplication::setFont(font);
}

} // namespace HanFont
