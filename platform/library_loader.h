#pragma once

#include <QByteArray>
#include <QString>

#include <type_traits>

// Opens a shared library that the program loads on first use instead of
// linking it, and finds its entry points. The library is never closed once
// every entry point is found: what it made lives to the end of the process.
class LibraryLoader {
public:
    // what names the library in the problem text ("libzip"); file is what the
    // dynamic loader is given (a soname or a path).
    LibraryLoader(const QString& what, const QString& file);
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;
    ~LibraryLoader();

    // Sets entry to the library's function name; a missing one fails Finish.
    template <typename Function>
    void Find(Function*& entry, const char* name)
    {
        static_assert(std::is_function_v<Function>);
        entry = reinterpret_cast<Function*>(Address(name));
    }

    // Empty when the library is loaded with every entry point asked for; else
    // "<what> could not be loaded (<reason>)", and the library is closed again
    // (no entry point found may then be called).
    QString Finish();

private:
    void* Address(const char* name);

    QString m_what;
    QByteArray m_file;
    void* m_library = nullptr;
    QString m_reason;
};
