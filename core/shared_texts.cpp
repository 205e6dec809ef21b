#include "core/shared_texts.h"

#include <QHash>

#include <mutex>
#include <unordered_set>

namespace {

struct TextHash {
    size_t operator()(const QString& text) const noexcept { return size_t(qHash(text)); }
};

struct Pool {
    std::mutex lock;
    // Nodes of an unordered set never move, so the addresses handed out stay put.
    std::unordered_set<QString, TextHash> texts;
};

Pool& ThePool()
{
    // Never destroyed: records of static lifetime may hold its texts.
    static Pool* const pool = new Pool;
    return *pool;
}

} // namespace

const QString* SharedTexts::Of(const QString& text)
{
    if (text.isEmpty())
        return &NoText;
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    return &*pool.texts.insert(text).first;
}
