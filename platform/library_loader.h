#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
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

// A library the program loads on first use, shared by the whole process: its
// entry points once Load has filled them, or the failing ones in their place
// and why. The owner calls Load once (a function-local static), so every other
// reader sees the finished entry points.
template <typename EntryPoints>
class LoadedLibrary {
public:
    // The file the dynamic loader is given: the one environmentVariable names,
    // else the soname the program was built with.
    static QString FileName(const char* environmentVariable, const char* soname)
    {
        const QString named = qEnvironmentVariable(environmentVariable);
        return named.isEmpty() ? QString::fromLatin1(soname) : named;
    }

    // Opens file (what names it in the problem text) and lets find set each
    // entry point through the loader; keeps failing in their place when the
    // library or one of its entry points is missing.
    template <typename FindEach>
    const EntryPoints& Load(const QString& what, const QString& file, const EntryPoints& failing, FindEach find)
    {
        {
            LibraryLoader library(what, file);
            find(library, m_points);
            m_problem = library.Finish();
        }
        if (m_problem.isEmpty()) {
            m_loaded.store(true, std::memory_order_release);
        } else {
            m_points = failing;
            m_problemText = m_problem.toUtf8();
        }
        m_tried.store(true, std::memory_order_release);
        return m_points;
    }

    // True once the library is loaded; never loads it.
    bool Loaded() const { return m_loaded.load(std::memory_order_acquire); }
    // Why the library could not be loaded; empty while it is loaded or was not tried yet.
    QString Problem() const { return m_tried.load(std::memory_order_acquire) ? m_problem : QString(); }
    // The same text for C callers, valid to the end of the process once Load failed.
    const char* ProblemText() const { return m_problemText.constData(); }

private:
    EntryPoints m_points{};
    QString m_problem;
    QByteArray m_problemText;
    std::atomic<bool> m_tried{false};
    std::atomic<bool> m_loaded{false};
};
