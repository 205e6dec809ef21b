#include "core/shared_texts.h"

#include <QHash>

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace {

struct TextHash {
    size_t operator()(const QString& text) const noexcept { return size_t(qHash(text)); }
};

// The numbered texts lie in blocks that are never moved nor freed; a number's
// block is published before the number is handed out.
constexpr quint32 BlockBits = 10;
constexpr quint32 BlockSize = 1u << BlockBits;
constexpr quint32 MaxBlocks = 1u << 16;

struct Pool {
    std::mutex lock;
    // Nodes of an unordered set never move, so the addresses handed out stay put.
    std::unordered_set<QString, TextHash> texts;
    // Numbers of the texts (0, the empty text, is no entry).
    QHash<QString, quint32> numbers;
    std::atomic<const QString*> blocks[MaxBlocks] = {};
    quint32 nextNumber = 1;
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

quint32 SharedTexts::NumberOf(const QString& text)
{
    if (text.isEmpty())
        return 0;
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    const auto known = pool.numbers.constFind(text);
    if (known != pool.numbers.cend())
        return *known;
    const quint32 number = pool.nextNumber;
    const quint32 block = number >> BlockBits;
    if (block >= MaxBlocks)
        qFatal("SharedTexts: more distinct texts than can be numbered");
    QString* texts = const_cast<QString*>(pool.blocks[block].load(std::memory_order_relaxed));
    if (!texts) {
        texts = new QString[BlockSize];
        pool.blocks[block].store(texts, std::memory_order_release);
    }
    texts[number & (BlockSize - 1)] = text;
    pool.numbers.insert(text, number);
    ++pool.nextNumber;
    return number;
}

const QString& SharedTexts::Numbered(quint32 number)
{
    if (number == 0)
        return NoText;
    return ThePool().blocks[number >> BlockBits].load(std::memory_order_acquire)[number & (BlockSize - 1)];
}
