/*
 * Derives an area's words, matches, frequency, weight and prominence from its runs. On an ordinary
 * page frequency and prominence are read from the last run; on an average page they are summed
 * over the runs and related to the number of documents in the group. InAverage makes that choice
 * and GroupSize supplies the divisor, both through the parent document, so the parent, its type
 * and its documents must be set before averages are read. Prominence can also write the area's
 * text to a log file.
 */
#include "critic/critic_document_area.h"

#include "critic/critic_area_types.h"
#include "critic/critic_document.h"
#include "critic/critic_documents.h"
#include "core/common_module.h"
#include "core/file.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"

#include <QDir>
#include <QFileInfo>

CCriticDocumentAreaDetails& CCriticDocumentArea::Details()
{
    // Made on first use with this area as parent. Const methods use Runs instead, which gives a
    // shared empty list and makes nothing.
    if (!m_oDetails) {
        m_oDetails = std::make_unique<CCriticDocumentAreaDetails>();
        m_oDetails->SetParent(this);
    }
    return *m_oDetails;
}

const CCriticDocumentAreaDetails& CCriticDocumentArea::Runs() const
{
    static const CCriticDocumentAreaDetails none;
    return m_oDetails ? *m_oDetails : none;
}

bool CCriticDocumentArea::InAverage() const
{
    return m_lParentPtr && (m_lParentPtr->DocumentType() & CriticDocumentType::Average);
}

qint32 CCriticDocumentArea::GroupSize() const
{
    if (!m_lParentPtr || !m_lParentPtr->Documents())
        return 0;
    // An average page's type carries the bit of its group: 33 counts the comparison documents, 34
    // the top-ranking ones. An average with neither bit (32) gives 0, which callers must check
    // before dividing.
    const qint32 type = m_lParentPtr->DocumentType();
    if (type & CriticDocumentType::Comparison)
        return qint32(m_lParentPtr->Documents()->ComparisonDocuments().size());
    if (type & CriticDocumentType::TopXX)
        return qint32(m_lParentPtr->Documents()->TopXXDocuments().size());
    return 0;
}

float CCriticDocumentArea::WordCount() const
{
    float sum = 0;
    for (const auto& run : Runs())
        sum += run->WordCount;
    return sum;
}

float CCriticDocumentArea::MatchSum(float CCriticDocumentAreaDetail::*count) const
{
    const auto& runs = Runs();
    // For Body Text the last run's count stands for the whole area: runs with 2 and 5 matches give
    // 5, where any other type gives 7. The member pointer lets full and partial matches share this
    // rule.
    if (m_lAreaType == CriticArea::BodyText && !runs.isEmpty())
        return (*runs.last()).*count;
    float sum = 0;
    for (const auto& run : runs)
        sum += (*run).*count;
    return sum;
}

float CCriticDocumentArea::FullMatchCount() const
{
    return MatchSum(&CCriticDocumentAreaDetail::FullMatchCount);
}

float CCriticDocumentArea::PartialMatchCount() const
{
    return MatchSum(&CCriticDocumentAreaDetail::PartialMatchCount);
}

float CCriticDocumentArea::Frequency() const
{
    const auto& runs = Runs();
    if (runs.isEmpty())
        return 0;
    // With runs of 3 and 4 matches, full and partial together, an average page gives 7 and an
    // ordinary page 4. AvgFrequency then divides the 7 by the group size, giving 3.5 for two
    // documents.
    if (InAverage()) {
        float sum = 0;
        for (const auto& run : runs)
            sum += run->FullMatchCount + run->PartialMatchCount;
        return sum;
    }
    return runs.last()->PartialMatchCount + runs.last()->FullMatchCount;
}

float CCriticDocumentArea::AvgWordCount() const
{
    if (!InAverage())
        return WordCount();
    const qint32 size = GroupSize();
    // Without a known group the average is 0, not the undivided sum.
    return size > 0 ? WordCount() / float(size) : 0;
}

float CCriticDocumentArea::AvgFrequency() const
{
    if (!InAverage())
        return Frequency();
    const qint32 size = GroupSize();
    return size > 0 ? Frequency() / float(size) : 0;
}

float CCriticDocumentArea::Weight() const
{
    const float words = WordCount();
    // The share of the area's words taken up by the phrase: a two-word phrase found 3 times in 100
    // words gives 2 * 3 / 100 = 0.06. The test keeps an area without words from dividing by zero.
    if (words > 0)
        return float(m_lParentPtr ? m_lParentPtr->SearchWordCount() : 1) * Frequency() / words;
    return 0;
}

float CCriticDocumentArea::AvgWeight() const
{
    if (!InAverage())
        return Weight();
    const float words = AvgWordCount();
    // Covers both an area without words and a group size of 0, since AvgWordCount gives 0 for
    // either.
    if (words == 0)
        return 0;
    // The parent needs no null test here, because InAverage is true only when there is one.
    return float(m_lParentPtr->SearchWordCount()) * AvgFrequency() / words;
}

namespace {

// The collected text of the document that the word log of an area of this
// type holds: the body text for Body Text, the kind's accumulated text for
// the totals areas; no text (an empty log) for any other area.
const QString* WordLogText(const CCriticDocument& doc, qint32 areaType)
{
    // The returned pointer refers to a member of the document, so it is valid only as long as the
    // document lives and no copy is made.
    if (areaType == CriticArea::BodyText)
        return &doc.AccumBodyText;
    if (!CriticArea::IsTotals(areaType))
        return nullptr;
    switch (areaType & ~CriticArea::PromTotals) {
    case CriticArea::MetaKeywords: return &doc.AccumMetaKeywords;
    case CriticArea::MetaDescription: return &doc.AccumMetaDescription;
    case CriticArea::Title: return &doc.AccumTitle;
    case CriticArea::LinkText: return &doc.AccumLinkText;
    case CriticArea::Url: return &doc.AccumURL;
    case CriticArea::Alt: return &doc.AccumAlt;
    case CriticArea::Comment: return &doc.AccumComment;
    case CriticArea::InputHidden: return &doc.AccumInputHidden;
    case CriticArea::Heading: return &doc.AccumHeading;
    default: return nullptr;
    }
}

} // namespace

void CCriticDocumentArea::WriteWordLog() const
{
    const QString setting = CommonProcs::ReadSetting(CommonProcs::SettingsFile(), QStringLiteral("Rirodi"),
                                                     QStringLiteral("CreateAreaWordLogs"), QStringLiteral("0"));
    // Logging is off unless the setting is exactly "1". It is read again at each call, so a change
    // takes effect without a restart.
    if (setting != QLatin1String("1") || m_lParentPtr == nullptr)
        return;
    // What the program writes "into its folder" goes to the user data folder.
    QString name = CriticArea::IsTotals(m_lAreaType)
                       ? CriticArea::AreaTypeName(m_lAreaType & ~CriticArea::PromTotals) + QStringLiteral(" PROM TOTALS")
                       : CriticArea::AreaTypeName(m_lAreaType);
    // Body Text gives PromText_Body_Text.log. The name holds the area type but not the page, so a
    // later page's area of the same type replaces the log.
    name.replace(u' ', u'_');
    const QString path =
        QDir(AppIdentity::Instance().UserDataFolder()).filePath(QStringLiteral("PromText_") + name + QStringLiteral(".log"));
    if (QFileInfo::exists(path))
        CommonModule::DeleteFile(path, false);
    CFile file;
    // A log that cannot be opened is given up silently, and the caller still gets its prominence.
    if (!file.OpenFile(path, CFile::ModeBinaryReadWrite))
        return;
    if (const QString* text = WordLogText(*m_lParentPtr, m_lAreaType))
        file.WritePartialLine(*text);
    file.CloseFile();
}

float CCriticDocumentArea::Prominence() const
{
    const auto& runs = Runs();
    if (runs.isEmpty())
        return 0;
    if (!InAverage()) {
        const float prominence = runs.last()->Prominence();
        // Writing the log does not alter the figure, which is already held. Areas without runs and
        // areas of average pages never get this far.
        WriteWordLog();
        return prominence;
    }
    float sum = 0;
    for (const auto& run : runs)
        sum += run->Prominence();
    const qint32 size = GroupSize();
    // The divisor is the group size, not the number of runs: runs of 0.4 and 0.2 in a group of 4
    // give 0.15. With no known group the sum is returned undivided, unlike in AvgFrequency, which
    // gives 0.
    return size > 0 ? sum / float(size) : sum;
}

qint32 CCriticDocumentArea::DetailsWithKeywordsCount() const
{
    qint32 count = 0;
    // Looks at each run of this one area, whatever its type, so it also works on a totals area,
    // which the document's count of the same name skips.
    for (const auto& run : Runs())
        count += run->FullMatchCount > 0 ? 1 : 0;
    return count;
}

qint32 CCriticDocumentArea::DetailsWithPartialKeywordsCount() const
{
    qint32 count = 0;
    for (const auto& run : Runs())
        count += run->PartialMatchCount > 0 ? 1 : 0;
    return count;
}
