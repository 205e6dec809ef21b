// A zip archive found on disk that a file is added to: a damaged archive is
// refused or replaced, never read past its end.
#include "core/zip.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QString archive = FuzzFile(QStringLiteral("fuzz.zip"), QByteArray(reinterpret_cast<const char*>(data),
                                                                            static_cast<qsizetype>(size)));
    const QString input = FuzzFile(QStringLiteral("report.htm"), QByteArrayLiteral("<html>report</html>"));
    CZip zip;
    (void)zip.ZipFile(input, archive);
    return 0;
}
