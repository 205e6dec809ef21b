/*
 * Decides from a site's answers whether a page exists. ReadAnswer turns a saved answer into text,
 * ReferenceProblem tells whether the domain's reference can be used at all, and Judge compares a
 * page with that reference. Nothing is stored here; the caller carries the texts from one step to
 * the next.
 */
#include "submitter/page_check_verdict.h"

#include "core/common_module.h"
#include "platform/text_codec.h"

#include <QFile>

namespace PageCheckVerdict {

QString ReferenceProblem(const QString& referenceText, const QString& rootText, const QString& domain)
{
    if (referenceText.isEmpty() || rootText.isEmpty())
        return CommonModule::GetLocalizedString(
            12040, QStringLiteral("There was an error downloading one or more pages for the purpose of verification."));
    // A server that sends its root page for a page that doesn't exist would make missing pages
    // look present.
    if (referenceText == rootText)
        return CommonModule::GetLocalizedString(
                   12041, QStringLiteral("It appears the server at '%1' does not allow for page-existence verification. "
                                         "The server simply returns the default page for this domain when a "
                                         "non-existent page is requested."))
            .replace(QStringLiteral("%1"), domain);
    return {};
}

Verdict Judge(bool hasFile, const QString& responseCode, qint16 urlRedirect, const QString& pageText,
              bool hasReference, const QString& referenceText)
{
    if (hasFile) {
        if (responseCode == QLatin1String("404"))
            return Verdict::Missing;
        // Without the hasReference test, an empty page would equal the empty reference text of a
        // page that has none and count as missing.
        return hasReference && referenceText == pageText ? Verdict::Missing : Verdict::Present;
    }
    if (urlRedirect >= 1 || responseCode == QLatin1String("404"))
        return Verdict::Missing;
    return Verdict::Ask;
}

QString ReadAnswer(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QString text = TextCodec::Decode(bytes);
    // The declaration can only be found in decoded text, hence the first pass. The second starts
    // from the raw bytes again, since the first may have misread characters; an unknown character
    // set (-1) keeps the first result.
    const QString charset = TextCodec::DeclaredCharsetOfPage(text);
    if (!charset.isEmpty()) {
        const int codePage = TextCodec::CodePageOfCharset(charset);
        if (codePage != -1)
            text = TextCodec::Decode(bytes, codePage);
    }
    return text;
}

} // namespace PageCheckVerdict
