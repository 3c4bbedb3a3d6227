#pragma once

#include <QString>

class QCoreApplication;

// Texts behind the app's localized keys. The keys are translation ids of the
// compiled .ts tables; the default table's ids are the keys themselves, any
// other table's are "<table>:<key>". A key with no text shows the key.
namespace Localized {

QString text(const char *key);
QString text(const QString &key);
QString text(const QString &key, const QString &table);

// Loads the compiled tables of the app's language (Chinese) into `app`.
void install(QCoreApplication *app);

} // namespace Localized
