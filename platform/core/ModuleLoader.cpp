#include "platform/core/ModuleLoader.h"

#include <QLibrary>

ModuleLoader::ModuleLoader(QStringList paths, const char *function)
    : m_paths(std::move(paths))
    , m_function(function)
{
}

QFunctionPointer ModuleLoader::resolve()
{
    if (m_tried)
        return m_resolved;
    m_tried = true;
    QStringList reasons;
    for (const QString &path : m_paths) {
        QLibrary library(path);
        m_resolved = library.load() ? library.resolve(m_function) : nullptr;
        if (m_resolved)
            return m_resolved;
        reasons << library.errorString();
    }
    m_problem = reasons.join(QStringLiteral("; "));
    return nullptr;
}
