// The Submitter's resume file as it may stand on disk: what decodes encodes
// and decodes again to as many records.
#include "fuzz/fuzz_support.h"
#include "submitter/resume_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ResumeFile::Content content;
    if (!ResumeFile::Decode(bytes, content))
        return 0;
    FUZZ_CHECK(content.Recorded >= 0 && content.Recorded <= content.Records.size(), QString::number(content.Recorded));
    ResumeFile::Content again;
    FUZZ_CHECK(ResumeFile::Decode(ResumeFile::Encode(content.ResultsDir, content.Records), again), content.ResultsDir);
    FUZZ_CHECK(again.Records.size() == content.Records.size(), QString::number(again.Records.size()));
    return 0;
}
