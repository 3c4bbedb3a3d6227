#include "platform/ui/HanFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace HanFont {

void preferSimplifiedChinese()
{
    // Only a name is set: the face is opened when text is first drawn, so
    // start-up does not wait for it. Every platform draws the app's texts,
    // their Latin letters and digits included, in the one face. It stands
    // alone: a character it lacks still falls back to the platform's faces,
    // which Qt asks fontconfig for only when it first meets one. Families
    // kept behind it made Qt sort every installed face for each script the
    // app drew, before it drew anything. Where the face is missing, the
    // platform's own families stay and draw everything.
    QFont font = QApplication::font();
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    const QString chinese = QString::fromLatin1(kSimplifiedChineseFamily);
    if (families.value(0) == chinese)
        return;
    // Only an installed family has styles. Asking for them finds the one
    // family, where families() would list them all and hasFamily() would
    // first have fontconfig resolve the name as an alias.
    if (!QFontDatabase::styles(chinese).isEmpty())
        families = QStringList{chinese};
    else
        families.prepend(chinese);
    font.setFamilies(families);
    QApplication::setFont(font);
}

} // namespace HanFont
