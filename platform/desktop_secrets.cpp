// GLib's headers come before Qt's, whose keyword macros ("signals") they use as names.
#include <libsecret/secret.h>

#include "platform/desktop_secrets.h"

#include "platform/library_loader.h"

#include <QFileInfo>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#ifndef RANKWRIGHT_LIBSECRET_SONAME
#error "RANKWRIGHT_LIBSECRET_SONAME names the libsecret the program is built with (CMakeLists.txt)"
#endif

namespace {

// The types come from the library headers through decltype, which does not evaluate its operand,
// so the program needs no link to these functions.
struct EntryPoints {
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) free = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
};

// The failing functions leave GError unset. Bounded checks Loaded() before it asks a question, so
// they are not reached through it; they keep each pointer of the table callable.
gchar* NoLookup(const SecretSchema*, GCancellable*, GError**, ...) { return nullptr; }
gboolean NoStore(const SecretSchema*, const gchar*, const gchar*, const gchar*, GCancellable*, GError**, ...)
{
    return FALSE;
}
gboolean NoClear(const SecretSchema*, GCancellable*, GError**, ...) { return FALSE; }
void NoFree(gchar*) {}
void NoErrorFree(GError*) {}

// Filled by position: the order must follow the members of EntryPoints.
const EntryPoints Failing{NoLookup, NoStore, NoClear, NoFree, NoErrorFree};

LoadedLibrary<EntryPoints>& Shared()
{
    static LoadedLibrary<EntryPoints> library;
    return library;
}

// The lambda runs once, while the static reference is initialised; threads that arrive meanwhile
// wait for it and then share the same table.
const EntryPoints& Library()
{
    static const EntryPoints& points = [] () -> const EntryPoints& {
        const QString file = LoadedLibrary<EntryPoints>::FileName("RANKWRIGHT_LIBSECRET", RANKWRIGHT_LIBSECRET_SONAME);
        return Shared().Load(QStringLiteral("libsecret"), file, Failing, [](LibraryLoader& library, EntryPoints& p) {
            library.Find(p.lookup, "secret_password_lookup_sync");
            library.Find(p.store, "secret_password_store_sync");
            library.Find(p.clear, "secret_password_clear_sync");
            library.Find(p.free, "secret_password_free");
            library.Find(p.errorFree, "g_error_free");
        });
    }();
    return points;
}

// Items are found again by the schema name and the "folder" attribute, so changing either would
// leave secrets stored earlier out of reach. The entry with the null name ends the attribute list.
// The schema is static because a question that outlived its time-out may still be using it.
const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "org.rankwright.InstallationSecret",
        SECRET_SCHEMA_NONE,
        {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// The session offers a bus: its address is set and, where it names a socket
// file, that file exists. libsecret is never left to start a bus of its own.
bool SessionBusOffered(QString* why)
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        if (why)
            *why = QStringLiteral("no session bus");
        return false;
    }
    // From "unix:path=/run/user/1000/bus,guid=ab" the path taken is "/run/user/1000/bus", as the
    // first comma ends it. An address of another form, such as "unix:abstract=...", counts as
    // offered without a look at the file system.
    const QString prefix = QStringLiteral("unix:path=");
    if (address.startsWith(prefix)) {
        const QString path = address.mid(prefix.size()).section(QLatin1Char(','), 0, 0);
        if (!QFileInfo::exists(path)) {
            if (why)
                *why = QStringLiteral("the session bus %1 is gone").arg(path);
            return false;
        }
    }
    return true;
}

// answered tells a finished question from one that was not asked or timed out; ok is the
// question's own result. A secret that does not exist gives answered true, ok false and an empty
// error.
struct Outcome {
    bool answered = false;
    bool ok = false;
    QByteArray text;
    QString error;
};

// Runs one question of libsecret on a thread of its own and waits for it at
// most the time-out; a question that does not end in time is left to end by
// itself (its outcome is dropped).
template <typename Question>
Outcome Bounded(Question question, QString* why)
{
    Outcome none;
    if (!SessionBusOffered(why))
        return none;
    // Library() has to come before Loaded(), as it is what tries the load. It runs on the calling
    // thread, so the time-out below does not cover it.
    const EntryPoints& library = Library();
    if (!Shared().Loaded()) {
        if (why)
            *why = Shared().Problem();
        return none;
    }
    // Shared with the thread, which may still have to fulfil the promise after this function has
    // returned. A future taken from a promise does not wait in its destructor, as one from
    // std::async would, so giving up on time really returns.
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> future = promise->get_future();
    // The thread owns its copy of the question, so a question must capture its data by value:
    // references to the caller's variables would dangle after a time-out. The library table is
    // static and may be held by reference.
    std::thread([promise, question, &library]() mutable {
        Outcome outcome;
        GError* error = nullptr;
        outcome.ok = question(library, outcome.text, &error);
        // An error overrules what the question returned; Clear relies on this, as its question
        // returns true in any case. The message is copied before the error is freed.
        if (error != nullptr) {
            outcome.ok = false;
            outcome.error = QString::fromUtf8(error->message);
            library.errorFree(error);
        }
        outcome.answered = true;
        promise->set_value(std::move(outcome));
    }).detach();
    if (future.wait_for(std::chrono::milliseconds(DesktopSecrets::TimeoutMilliseconds)) != std::future_status::ready) {
        if (why)
            *why = QStringLiteral("the secret service did not answer in time");
        return none;
    }
    Outcome outcome = future.get();
    // why is written only when there is something to tell: after a success or a plain "not found"
    // it keeps what the caller had in it.
    if (why && !outcome.error.isEmpty())
        *why = outcome.error;
    return outcome;
}

} // namespace

namespace DesktopSecrets {

Answer Lookup(const QString& folder, QByteArray& secret, QString* why)
{
    // Emptied first, so that with any answer but Found the caller is not left with an older
    // secret.
    secret.clear();
    const QByteArray attribute = folder.toUtf8();
    Outcome outcome = Bounded(
        [attribute](const EntryPoints& library, QByteArray& text, GError** error) {
            // The attributes are name and value pairs ended by a null pointer. A null result means
            // either no such item or a failure; the error tells them apart.
            gchar* found = library.lookup(Schema(), nullptr, error, "folder", attribute.constData(), nullptr);
            if (found == nullptr)
                return false;
            // Copied up to the terminating zero, then released with libsecret's own function,
            // which also wipes the memory.
            text = QByteArray(found);
            library.free(found);
            return true;
        },
        why);
    // The order matters: a failed question also has ok false, and would pass for NotFound if this
    // test did not come first. A caller can thus tell "no secret yet" from "could not ask".
    if (!outcome.answered || !outcome.error.isEmpty())
        return Answer::Unavailable;
    if (!outcome.ok)
        return Answer::NotFound;
    secret = outcome.text;
    return Answer::Found;
}

bool Store(const QString& folder, const QString& label, const QByteArray& secret, QString* why)
{
    const QByteArray attribute = folder.toUtf8();
    const QByteArray labelText = label.toUtf8();
    // The thread's own copy of the bytes. It is passed on as a C string, so what is stored ends at
    // the first zero byte.
    const QByteArray value = secret;
    const Outcome outcome = Bounded(
        [attribute, labelText, value](const EntryPoints& library, QByteArray&, GError** error) {
            // An item already stored for the same folder is replaced, so each folder holds one
            // secret.
            return library.store(Schema(), SECRET_COLLECTION_DEFAULT, labelText.constData(), value.constData(), nullptr,
                                 error, "folder", attribute.constData(), nullptr)
                   != FALSE;
        },
        why);
    return outcome.answered && outcome.ok;
}

bool Clear(const QString& folder, QString* why)
{
    const QByteArray attribute = folder.toUtf8();
    const Outcome outcome = Bounded(
        [attribute](const EntryPoints& library, QByteArray&, GError** error) {
            // The function's FALSE can simply mean that nothing was there to remove, so its result
            // is not used: clearing an absent secret counts as success, and a real failure arrives
            // through the error.
            library.clear(Schema(), nullptr, error, "folder", attribute.constData(), nullptr);
            return true;
        },
        why);
    return outcome.answered && outcome.ok;
}

} // namespace DesktopSecrets
