/*
 * Owns the pages of one analysis and passes the search phrase and case setting to them, both when
 * a page is made and when a setting changes. Group figures are worked out from the pages that
 * Chosen picks for a type. An average document holds no copies: it shares the runs of its group's
 * pages. Enumerate lists the pages with fresh averages and thereby discards the ones it made
 * before.
 */
#include "critic/critic_documents.h"

#include "core/common_module.h"
#include "critic/critic_area_types.h"
#include "platform/app_error.h"
#include "services/text_helpers.h"

#include <algorithm>

CCriticDocuments::CCriticDocuments()
    : m_sYesText(CommonModule::GetLocalizedString(3300, QStringLiteral("Yes"))),
      m_sNoText(CommonModule::GetLocalizedString(3301, QStringLiteral("No")))
{
}

std::unique_ptr<CCriticDocument> CCriticDocuments::MakeDocument(qint32 documentType)
{
    // A page starts with the current phrase and case setting, so it agrees with the pages that
    // were told of them earlier.
    auto doc = std::make_unique<CCriticDocument>();
    doc->SetParent(m_lParentPtr);
    doc->SetDocuments(this);
    doc->SetDocumentType(documentType);
    doc->SetSearchWords(m_sSearchWords);
    doc->SetIsCaseSensitive(m_bIsCaseSensitive);
    return doc;
}

CCriticDocument& CCriticDocuments::MainDocument()
{
    if (!m_oMainDocument)
        m_oMainDocument = MakeDocument(CriticDocumentType::Main);
    return *m_oMainDocument;
}

CCriticDocument* CCriticDocuments::NewDocument(qint32 documentType)
{
    std::vector<std::unique_ptr<CCriticDocument>>* group = nullptr;
    if (documentType == CriticDocumentType::Comparison)
        group = &m_colComparisonDocuments;
    else if (documentType == CriticDocumentType::TopXX)
        group = &m_colTopXXDocuments;
    else
        return nullptr;
    group->push_back(MakeDocument(documentType));
    // The group owns the page; its address stays the same when the vector grows, because only the
    // owning pointers move.
    return group->back().get();
}

std::unique_ptr<CCriticDocument> CCriticDocuments::AverageDocument(qint32 documentType)
{
    if (documentType != CriticDocumentType::Comparison && documentType != CriticDocumentType::TopXX)
        throw AppError(5, QStringLiteral("An average document stands for the comparison or the top-N pages"),
                       QStringLiteral("CCriticDocuments"));
    auto average = std::make_unique<CCriticDocument>();
    const auto& group =
        documentType == CriticDocumentType::Comparison ? m_colComparisonDocuments : m_colTopXXDocuments;
    for (const auto& doc : group) {
        const CCriticDocumentAreas* areas = doc->AreasIfAny();
        if (!areas)
            continue;
        for (const auto& area : areas->All()) {
            CCriticDocumentAreaDetails& runs = average->Areas().Item(area->AreaType())->Details();
            // Each run keeps the area it came from as its parent, so its weight still rests on its
            // own page's phrase.
            for (const auto& run : area->Runs())
                runs.AppendShared(run);
        }
    }
    average->SetParent(m_lParentPtr);
    average->SetDocuments(this);
    // The type is the group's type plus an offset, so an average can be traced to its group.
    average->SetDocumentType(documentType + CriticDocumentType::Average);
    average->SetSearchWords(m_sSearchWords);
    average->SetIsCaseSensitive(m_bIsCaseSensitive);
    return average;
}

void CCriticDocuments::SetSearchWords(const QString& words)
{
    m_sSearchWords = words;
    // Only the pages are told; an average from an earlier Enumerate keeps the phrase it was made
    // with.
    if (m_oMainDocument)
        m_oMainDocument->SetSearchWords(words);
    for (const auto& doc : m_colTopXXDocuments)
        doc->SetSearchWords(words);
    for (const auto& doc : m_colComparisonDocuments)
        doc->SetSearchWords(words);
}

void CCriticDocuments::SetIsCaseSensitive(bool caseSensitive)
{
    m_bIsCaseSensitive = caseSensitive;
    if (m_oMainDocument)
        m_oMainDocument->SetIsCaseSensitive(caseSensitive);
    for (const auto& doc : m_colComparisonDocuments)
        doc->SetIsCaseSensitive(caseSensitive);
    for (const auto& doc : m_colTopXXDocuments)
        doc->SetIsCaseSensitive(caseSensitive);
}

QList<const CCriticDocument*> CCriticDocuments::Chosen(qint32 documentType) const
{
    // A main page not yet made, or any other type, gives an empty list, which the callers must
    // expect.
    QList<const CCriticDocument*> chosen;
    if (documentType == CriticDocumentType::Main) {
        if (m_oMainDocument)
            chosen.append(m_oMainDocument.get());
    } else if (documentType == CriticDocumentType::Comparison) {
        for (const auto& doc : m_colComparisonDocuments)
            chosen.append(doc.get());
    } else if (documentType == CriticDocumentType::TopXX) {
        for (const auto& doc : m_colTopXXDocuments)
            chosen.append(doc.get());
    }
    return chosen;
}

QString CCriticDocuments::MaxKeywordRepeat(qint32 documentType) const
{
    // Stays 0, and comes out as "0", when no page is chosen or no run has a repeat.
    qint32 most = 0;
    for (const CCriticDocument* doc : Chosen(documentType)) {
        const CCriticDocumentAreas* areas = doc->AreasIfAny();
        if (!areas)
            continue;
        for (const auto& area : areas->All()) {
            for (const auto& run : area->Runs())
                most = std::max(most, run->KeywordRepeatCount);
        }
    }
    return QString::number(most);
}

QString CCriticDocuments::PagePropertySummary(qint32 documentType, qint32 CCriticDocument::*property) const
{
    const QList<const CCriticDocument*> docs = Chosen(documentType);
    // The properties are numbers, and a value above 0 counts as having the property.
    const auto having =
        std::count_if(docs.begin(), docs.end(), [&](const CCriticDocument* doc) { return doc->*property > 0; });
    // Up to one page the answer is a word, which also keeps an empty list from dividing by 0. With
    // one page of four having the property, 0.25 goes to FixPercent.
    if (docs.size() <= 1)
        return having >= 1 ? m_sYesText : m_sNoText;
    return GlobalModule::FixPercent(double(having) / double(docs.size()));
}

// Like the six methods after it, hands over a member pointer, so that one rule serves each
// property.
QString CCriticDocuments::UsesHiddenText(qint32 documentType) const
{
    return PagePropertySummary(documentType, &CCriticDocument::HasHiddenText);
}
QString CCriticDocuments::UsesHiddenInput(qint32 documentType) const
{
    return PagePropertySummary(documentType, &CCriticDocument::HasHiddenInputFields);
}
QString CCriticDocuments::UsesMetaRefresh(qint32 documentType) const
{
    return PagePropertySummary(documentType, &CCriticDocument::HasMetaRefreshTag);
}
QString CCriticDocuments::UsesFrames(qint32 documentType) const
{
    return PagePropertySummary(documentType, &CCriticDocument::HasFrames);
}
QString CCriticDocuments::UsesControls(qint32 documentType) const
{
    return PagePropertySummary(documentType, &CCriticDocument::HasControls);
}
QString CCriticDocuments::UsesJavaScript(qint32 documentType) const
{
    return PagePropertySummary(documentType, &CCriticDocument::HasJScript);
}
QString CCriticDocuments::UsesVBScript(qint32 documentType) const
{
    return PagePropertySummary(documentType, &CCriticDocument::HasVBScript);
}

QList<CCriticDocument*> CCriticDocuments::Enumerate()
{
    // Destroys the averages of the last call, so pointers to them from an earlier list must no
    // longer be used.
    m_averages.clear();
    QList<CCriticDocument*> all;
    if (m_oMainDocument)
        all.append(m_oMainDocument.get());
    for (const auto& doc : m_colComparisonDocuments)
        all.append(doc.get());
    // A single page is its own mean and gets no average. A made main page, three comparison pages
    // and one top-N page give 1 + 3 + 1 + 1 = 6 entries.
    if (m_colComparisonDocuments.size() > 1) {
        m_averages.push_back(AverageDocument(CriticDocumentType::Comparison));
        all.append(m_averages.back().get());
    }
    for (const auto& doc : m_colTopXXDocuments)
        all.append(doc.get());
    if (m_colTopXXDocuments.size() > 1) {
        m_averages.push_back(AverageDocument(CriticDocumentType::TopXX));
        all.append(m_averages.back().get());
    }
    return all;
}

void CCriticDocuments::RemoveAreaItems(qint32 areaTypeBitmap)
{
    // Existing averages are left alone here; the next Enumerate builds new ones from the reduced
    // pages.
    if (m_oMainDocument)
        m_oMainDocument->Areas().RemoveItems(areaTypeBitmap);
    for (const auto& doc : m_colComparisonDocuments)
        doc->Areas().RemoveItems(areaTypeBitmap);
    for (const auto& doc : m_colTopXXDocuments)
        doc->Areas().RemoveItems(areaTypeBitmap);
}
