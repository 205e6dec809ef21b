// A page the spider fetched: its links (A HREF, FRAME SRC, AREA HREF, against
// its BASE HREF or its own address) come out as http and https addresses in
// the spider's form, each one that can be fetched, with no dot segments
// left in its path. Input: the page's address, NUL, the page's text.
#include "fuzz/fuzz_support.h"
#include "engines/request_urls.h"
#include "platform/app_error.h"
#include "submitter/c_spider.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const QList<QByteArray> parts = FuzzParts(data, size, 2);
    QString address = CSpider::CleanURL(QString::fromUtf8(parts[0].left(300)));
    if (address.isEmpty())
        address = QStringLiteral("site.example/dir/page.htm");
    const QString page = QString::fromUtf8(parts[1]);
    try {
        CSpider spider;
        const QStringList links = spider.PageLinks(page, address);
        for (const QString& link : links) {
            const QString fetched = CSpider::FetchAddress(link);
            FUZZ_CHECK(MissionModule::IsFollowableURL(fetched), link + QStringLiteral(" from ") + address);
            FUZZ_CHECK(CSpider::WithoutDotSegments(fetched) == fetched, link + QStringLiteral(" from ") + address);
        }
        for (qint32 pos = 1; pos <= page.size(); pos += 1 + pos / 2)
            (void)spider.IsPosInScriptBlock(pos);
        (void)CSpider::WithoutDotSegments(QString::fromUtf8(parts[0]));
    } catch (const AppError& error) {
        FuzzFail("an error escaped the spider's link reading", error.Description());
    }
    return 0;
}
