// What the update server sends: the list of updates cut into its sections,
// each section read into the record of its file (limits, entry, prompts,
// addresses), and a signature file (".sig", raw or Base64). Each reading ends
// with values inside their ranges. The same bytes go to each reader.
#include "fuzz/fuzz_support.h"
#include "updates/kb_updates.h"
#include "updates/update_signature.h"
#include "updates/updates.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CUpdates::VersionList list = CUpdates::SplitVersionFile(bytes);
    CUpdates updates;
    for (const CUpdates::VersionSection& section : list.sections) {
        FUZZ_CHECK(section.Text.isEmpty() || section.Text.endsWith(QStringLiteral("\r\n")), section.Name);
        updates.ParseVerText(section.Text);
        FUZZ_CHECK(updates.EntryLength() >= -1 && updates.EntryLength() <= CUpdates::ComponentLimit,
                   QString::number(updates.EntryLength()));
        FUZZ_CHECK(updates.Timeout() >= std::numeric_limits<qint16>::min()
                       && updates.Timeout() <= std::numeric_limits<qint16>::max(),
                   QString::number(updates.Timeout()));
        (void)CUpdates::VersionText(updates.UpdateVersion());
        (void)KBUpdates::VersionOf(section.Text);
    }
    const QByteArray signature = UpdateSignature::SignatureFromBytes(bytes);
    FUZZ_CHECK(signature.isEmpty() || signature.size() == 64, QString::number(signature.size()));
    return 0;
}
