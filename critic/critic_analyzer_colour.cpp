// The hidden-colour check and the capitals check of the HTML scan.
#include "critic/critic_analyzer.h"

#include "core/case_fold.h"

void CCriticAnalyzer::checkforbgcolor(CCriticDocument& doc, QStringView strin)
{
    // Without a background kept, only a text with a background colour (both
    // its names hold "COLOR") can change anything.
    if (!BackgroundKept() && CaseFold::IndexOfUpper(strin, QLatin1StringView("COLOR")) < 0)
        return;
    HiddenColourReading reading;
    reading.Read(strin);
    CheckColours(doc, reading);
}

void CCriticAnalyzer::CheckColours(CCriticDocument& doc, const HiddenColourReading& reading)
{
    if (!m_oBgColorStack) {
        m_oBgColorStack = std::make_unique<CStack>();
        m_oColorTagStack = std::make_unique<CStack>();
    }
    const QString name = reading.TagName();
    const QString background = reading.Background();
    if (name.startsWith(QLatin1StringView("</"))) {
        // Only the closing tag of the innermost kept tag lets its colour go.
        if (!m_oColorTagStack->IsEmpty() && m_oColorTagStack->Peek().toString() == u'<' + name.mid(2)) {
            m_oColorTagStack->Pop();
            m_oBgColorStack->Pop();
        }
    } else if (!name.isEmpty() && !background.isEmpty()) {
        m_oColorTagStack->Push(name);
        m_oBgColorStack->Push(background);
    }
    const QString inForce = m_oBgColorStack->Peek().toString();
    if (inForce.isEmpty())
        return;
    const QString colour = reading.TextColour();
    if (!colour.isEmpty() && colour == inForce)
        ++doc.HasHiddenText;
}

QStringList CCriticAnalyzer::OpenBackgrounds() const
{
    QStringList colours;
    if (!m_oBgColorStack)
        return colours;
    // A copy, emptied from the top.
    CStack copy = *m_oBgColorStack;
    while (!copy.IsEmpty())
        colours.prepend(copy.Pop().toString());
    return colours;
}

bool CCriticAnalyzer::CheckforUCase(const QString& strin)
{
    qsizetype at = 0;
    while (at < strin.size()) {
        const char16_t c = strin.at(at).unicode();
        if (c >= u'A' && c <= u'Z')
            return true;
        const qsizetype blank = strin.indexOf(u' ', at + 1);
        if (blank < 0)
            break;
        at = blank + 1;
    }
    return false;
}
