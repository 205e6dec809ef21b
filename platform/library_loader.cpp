/*
 * Opens a library and looks up its symbols, keeping the first failure in m_reason. Finish reports
 * that text, and the destructor closes the library only when it is set.
 */
#include "platform/library_loader.h"

#include <dlfcn.h>

LibraryLoader::LibraryLoader(const QString& what, const QString& file)
    : m_what(what)
    , m_file(file.toLocal8Bit())
{
    // RTLD_NOW makes unresolved functions fail here, not at their first call; RTLD_LOCAL keeps the
    // symbols from libraries loaded later.
    m_library = ::dlopen(m_file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (m_library == nullptr) {
        const char* error = ::dlerror();
        m_reason = error != nullptr ? QString::fromLocal8Bit(error) : QString::fromLocal8Bit(m_file);
    }
}

LibraryLoader::~LibraryLoader()
{
    if (m_library != nullptr && !m_reason.isEmpty())
        ::dlclose(m_library);
}

void* LibraryLoader::Address(const char* name)
{
    if (m_library == nullptr)
        return nullptr;
    void* address = ::dlsym(m_library, name);
    // Later missing names leave the first reason standing.
    if (address == nullptr && m_reason.isEmpty())
        m_reason = QStringLiteral("%1 has no %2").arg(QString::fromLocal8Bit(m_file), QString::fromLatin1(name));
    return address;
}

QString LibraryLoader::Finish()
{
    if (m_reason.isEmpty())
        return {};
    return QStringLiteral("%1 could not be loaded (%2)").arg(m_what, m_reason);
}
