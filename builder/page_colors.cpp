/*
 * Serves the page colours from one table, kColors, in which a colour's position is its entry
 * number. EntryName and EntryCode look up by that number, and EntryOfCode searches for it by code.
 * Any other number counts as the custom entry, whose code comes from the user through
 * ValidateColorCode.
 */
#include "builder/page_colors.h"

#include "core/common_module.h"
#include "platform/prompt.h"

namespace PageColors {

namespace {
struct Named {
    int id;
    const char* name;
    const char* code;
};
// The order of the rows is the entry number, so moving a row renumbers the colours. Codes stay in
// upper case, because EntryOfCode compares them exactly.
constexpr Named kColors[16] = {
    {4923, "Black", "000000"},       {4924, "Dark Gray", "808080"},    {4925, "Light Gray", "C0C0C0"},
    {4926, "Blue", "0000FF"},        {4927, "Light Blue", "8080FF"},   {4928, "Green", "00FF00"},
    {4929, "Light Green", "80FF80"}, {4930, "Cyan", "00FFFF"},         {4931, "Light Cyan", "80FFFF"},
    {4932, "Red", "FF0000"},         {4933, "Light Red", "FF8080"},    {4934, "Magenta", "FF00FF"},
    {4935, "Light Magenta", "FF80FF"}, {4936, "Yellow", "FFFF00"},     {4937, "Light Yellow", "FFFF80"},
    {4938, "White", "FFFFFF"}};
} // namespace

QString EntryName(int entry)
{
    if (entry >= 0 && entry < 16)
        return CommonModule::GetLocalizedString(kColors[entry].id, QString::fromLatin1(kColors[entry].name));
    return CommonModule::GetLocalizedString(4939, QStringLiteral("CUSTOM COLOR"));
}

QString EntryCode(int entry)
{
    return entry >= 0 && entry < 16 ? QString::fromLatin1(kColors[entry].code) : QString();
}

int EntryOfCode(const QString& code)
{
    for (int i = 0; i < 16; ++i) {
        if (code == QLatin1String(kColors[i].code))
            return i;
    }
    return CustomEntry;
}

bool ValidateColorCode(const QString& typed, QString& colorOut)
{
    // Upper-casing comes before "&H" is taken out, so "&h" goes too: "&hff80" gives "FF80". Input
    // of "#" alone leaves nothing and is refused.
    QString rest = CommonModule::ToUpperCase(QString(typed).remove(QLatin1Char('#')));
    rest.remove(QStringLiteral("&H"));
    bool hex = !rest.isEmpty() && rest.size() <= 8;
    for (const QChar c : rest) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F')))
            hex = false;
    }
    if (hex) {
        colorOut = rest;
        return true;
    }
    Prompt::Message(CommonModule::GetLocalizedString(
                        4898, QStringLiteral("Error\r\nEntry does not appear to be a valid Hexidecimal Color Code!")),
                    PromptButtons::Ok, PromptIcon::Exclamation,
                    CommonModule::GetLocalizedString(4896, QStringLiteral("Invalid Color Code")));
    return false;
}

} // namespace PageColors
