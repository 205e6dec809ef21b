// The expander of files compressed in the Windows LZ ("SZDD") format: a
// damaged file is refused, never read or written past its buffers.
#include "core/un_compress.h"
#include "fuzz/fuzz_support.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer in(&input);
    QByteArray output;
    QBuffer out(&output);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    const qint64 length = UnCompress::Expand(in, out);
    FUZZ_CHECK(length < 0 || length == output.size(), QString::number(length));
    // The whole-file form, as the program uses it.
    UnCompress expander;
    expander.SetCompressedFile(FuzzFile(QStringLiteral("fuzz.dl_"), input));
    expander.SetExtractToFile(FuzzFile(QStringLiteral("fuzz.dll"), QByteArray()));
    (void)expander.LZUnCompress();
    return 0;
}
