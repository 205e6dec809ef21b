/*
 * Holds the basket's keywords and matching options and tells listeners of changes by signal. The
 * Reporter and Page Builder layouts keep one CR LF text, the analysis layout a list of items with
 * a count for each distinct text. Text changes meet in RunTextChange, which needs m_nonEmptyLines
 * to be up to date already; imports come in through DisplayKeywords. SetValue, SelectOption and
 * OptionClicked call one another to keep the matching options exclusive and in step with the
 * quotes around the entry, and early returns on an unchanged state end that recursion.
 */
#include "keywords/keyword_basket_model.h"

#include "critic/mod_analyzer.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"

#include <QRegularExpression>

namespace {

// Its length of 2 is built into the index arithmetic below (end + 2, start - 2).
const QString kCrLf = QStringLiteral("\r\n");

using ModAnalyzer::TrimSpaces;

// The lines of a CR LF text (an empty text is one empty line).
QStringList SplitLines(const QString& text)
{
    return text.split(kCrLf);
}

// The number of lines of a CR LF text that hold something.
int NonEmptyLines(QStringView text)
{
    // Walks the view from break to break without building a list. "a", an empty line and "b" give
    // 2, because a line counts only when its end lies beyond its start.
    int nonEmpty = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(kCrLf, start);
        if ((end < 0 ? text.size() : end) > start)
            ++nonEmpty;
        if (end < 0)
            break;
        start = end + 2;
    }
    return nonEmpty;
}

// The number of keywords of a CR LF text with that many lines that hold
// something: blank lines between and after keywords do not count, lines of
// spaces do, and blank lines at the very beginning count as one keyword when
// a keyword follows them.
int KeywordsOf(QStringView text, int nonEmpty)
{
    if (nonEmpty == 0)
        return 0;
    // A break at the very start adds one: CR LF, "a", CR LF, "b" has two filled lines and counts
    // as 3.
    const bool firstEmpty = text.isEmpty() || text.startsWith(kCrLf);
    return nonEmpty + (firstEmpty ? 1 : 0);
}

int CountKeywords(const QString& text)
{
    return KeywordsOf(text, NonEmptyLines(text));
}

// Whether the text, trimmed of spaces, ends with CR LF (without copying it).
bool EndsWithLineBreak(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return end >= 2 && text.at(end - 2) == u'\r' && text.at(end - 1) == u'\n';
}

} // namespace

// UpdateCritic carries one of these three captions.
const QString KeywordBasketModel::ExactCaption = QStringLiteral("Using Exact Matching");
const QString KeywordBasketModel::PartialCaption = QStringLiteral("Using Partial Matching");
const QString KeywordBasketModel::DisabledCaption = QStringLiteral("Partial Matching Disabled");

KeywordBasketModel::KeywordBasketModel(int layoutType, QObject* parent)
    : QObject(parent)
    , m_layoutType(layoutType)
{
    m_countCaption = QStringLiteral("0 keywords/phrases");
    // The stores are read when a reader is called, not when it is set, so each check sees the
    // current values.
    m_engineValueReader = [](const QString& key, const QString& defaultValue) {
        return GlobalModule::EngineConfig().Get(key, defaultValue).toString();
    };
    m_settingsReader = [](const QString& section, const QString& key, const QString& defaultValue) {
        return CommonProcs::ReadSetting(CommonProcs::SettingsFile(), section, key, defaultValue);
    };
}

KeywordBasketModel::~KeywordBasketModel() = default;

void KeywordBasketModel::SetEngineValueReader(EngineValueReader reader)
{
    // The reader is called without a test for emptiness, so it must hold a function; an empty
    // std::function throws when called. The same goes for SetSettingsReader.
    m_engineValueReader = std::move(reader);
}

void KeywordBasketModel::SetSettingsReader(SettingsReader reader)
{
    m_settingsReader = std::move(reader);
}

// Makes CR LF the only line break and drops other control characters. A lone CR or LF becomes CR
// LF and a tab a blank; these do not set removed, which reports only characters that vanish
// without a replacement. Running it on its own result changes nothing, so callers may normalise
// twice.
QString KeywordBasketModel::NormaliseText(const QString& text, bool* removed)
{
    if (removed)
        *removed = false;
    // The text is read through its array and copied in runs: it is read on
    // every keystroke in the keyword box, which may hold 100,000 keywords.
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
    // Most texts need nothing: CR LF line ends and no other control character.
    for (; i < size; ++i) {
        const char16_t c = data[i];
        if (c >= 32 && c != 127)
            continue;
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') {
            ++i;
            continue;
        }
        break;
    }
    // Returning the string itself shares its data, so a text that is already normal is not copied.
    if (i == size)
        return text;
    QString result;
    result.reserve(size + size / 16);
    const QChar* chars = text.constData();
    // start marks the beginning of the run not yet copied. It is 0 here although i is further on,
    // so the first append also takes the stretch that the scan above passed.
    qsizetype start = 0;
    for (; i < size; ++i) {
        const char16_t c = data[i];
        if (c >= 32 && c != 127)
            continue;
        result.append(chars + start, i - start);
        start = i + 1;
        if (c == u'\r') {
            result += kCrLf;
            // Steps over the LF as well, or the pair would yield two breaks.
            if (i + 1 < size && data[i + 1] == u'\n')
                start = ++i + 1;
        } else if (c == u'\n') {
            result += kCrLf;
        } else if (c == u'\t') {
            // A tab separates words, as a blank does.
            result += QLatin1Char(' ');
        } else if (removed) {
            *removed = true;
        }
    }
    // The run after the last control character has not been copied by the loop.
    result.append(chars + start, size - start);
    return result;
}

void KeywordBasketModel::SetModified(bool modified)
{
    // Listeners hear of each call with true, even when the flag was set before; resetting it is
    // silent.
    m_modified = modified;
    if (modified)
        emit StatusChange();
}

QString KeywordBasketModel::Keywords() const
{
    TraceScope trace("KeywordBasket", "Property (Get) Keywords");
    if (m_layoutType == AnalysisLayout) {
        if (m_items.isEmpty())
            return {};
        QStringList trimmed;
        trimmed.reserve(m_items.size());
        for (const QString& item : m_items)
            trimmed.append(TrimSpaces(item));
        // Trimming turns a trailing empty item into a bare comma, which is then cut: "a" and ""
        // join to "a, ", then "a,", then "a".
        QString joined = TrimSpaces(trimmed.join(QStringLiteral(", ")));
        if (joined.endsWith(u','))
            joined.chop(1);
        return joined;
    }
    QString joined = m_text;
    joined.replace(kCrLf, QStringLiteral(", "));
    joined = TrimSpaces(joined);
    // Removes blanks left before a comma by lines that end in spaces. One pass takes one blank
    // away, hence the loop: "a  , b" becomes "a , b" and then "a, b".
    while (joined.contains(QStringLiteral(" , ")))
        joined.replace(QStringLiteral(" , "), QStringLiteral(", "));
    return joined;
}

void KeywordBasketModel::SetKeywords(const QString& keywords)
{
    TraceScope trace("KeywordBasket", "Property (Let) Keywords", {{"sKeywords", keywords}});
    QString value = NormaliseText(keywords);
    // Commas separate keywords only in a text without line breaks. "a, b" gives two lines, while
    // in a text that has a CR LF "a, b" stays one keyword.
    if (!value.contains(kCrLf))
        value.replace(QStringLiteral(", "), kCrLf);
    // This layout adds to the items already there and keeps duplicates; the other layouts replace
    // their text.
    if (m_layoutType == AnalysisLayout) {
        for (const QString& piece : SplitLines(value))
            AppendItem(piece);
        emit ItemsChanged();
        return;
    }
    SetText(value);
}

void KeywordBasketModel::SetReporterKeywordsChecked(int value)
{
    if (m_searchKeywords == value)
        return;
    m_searchKeywords = value;
    emit OptionsChanged();
}

QString KeywordBasketModel::SelectedKeyword() const
{
    // This is the entry box's text, not the item marked by m_selectedIndex.
    return TrimSpaces(m_entry);
}

void KeywordBasketModel::SetCaseSensitive(bool value)
{
    if (m_caseSensitive == value)
        return;
    // Stored before the click handling runs, which then finds no difference and only marks the
    // basket modified, so OptionsChanged goes out once.
    m_caseSensitive = value;
    emit OptionsChanged();
    CaseSensitiveClicked(value);
}

// The text layouts use the cached line count, so asking on each keystroke does not scan the text
// again. The analysis layout counts every item, duplicates included.
int KeywordBasketModel::KeywordCount() const
{
    TraceScope trace("KeywordBasket", "Property (Get) KeywordCount");
    if (m_layoutType == AnalysisLayout)
        return int(m_items.size());
    return KeywordsOf(m_text, m_nonEmptyLines);
}

void KeywordBasketModel::Clear()
{
    if (m_layoutType == AnalysisLayout) {
        m_items.clear();
        m_itemCounts.clear();
        m_selectedIndex = -1;
        emit ItemsChanged();
        return;
    }
    SetText({});
}

void KeywordBasketModel::SetEngine(const QString& engine)
{
    m_engine = TrimSpaces(engine);
}

void KeywordBasketModel::SetText(const QString& text)
{
    const QString normalised = NormaliseText(text);
    // An unchanged text must not mark the basket modified or set off the change handling.
    if (normalised == m_text)
        return;
    m_text = normalised;
    m_nonEmptyLines = NonEmptyLines(m_text);
    RunTextChange();
}

// Replaces whole lines in place, so that an edit in a large text costs only the lines it touches.
// Returns false, with nothing changed, when the range does not fit the text or its line breaks.
// The new lines go in without NormaliseText, so they must already use CR LF for the count to hold.
bool KeywordBasketModel::KeywordLinesEdited(qsizetype start, qsizetype length, const QString& lines)
{
    // Whole lines: the range begins the text or follows a line end, and ends
    // the text or comes before one.
    const qsizetype end = start + length;
    if (start < 0 || length < 0 || end > m_text.size())
        return false;
    if (start > 0 && (start < 2 || QStringView(m_text).mid(start - 2, 2) != kCrLf))
        return false;
    if (end < m_text.size() && QStringView(m_text).mid(end, 2) != kCrLf)
        return false;
    if (QStringView(m_text).mid(start, length) == lines)
        return true;
    // Counted before the replacement, while the old lines are still in m_text. Replacing "b" in a
    // text of three lines by "b" and "d" gives 3 + 2 - 1 = 4.
    m_nonEmptyLines += NonEmptyLines(lines) - NonEmptyLines(QStringView(m_text).mid(start, length));
    m_text.replace(start, length, lines);
    RunTextChange();
    return true;
}

// Common end of the text changes. The caller has set m_text and m_nonEmptyLines, since
// KeywordCount relies on both.
void KeywordBasketModel::RunTextChange()
{
    TraceScope trace("KeywordBasket", "Sub txtKeywords_Change");
    if (m_layoutType == ReporterLayout) {
        m_countCaption = QStringLiteral("%1 keywords/phrases").arg(KeywordCount());
        // Each change sets this afresh, so a value from SetReporterKeywordsChecked lasts until the
        // next edit.
        m_searchKeywords = m_text.isEmpty() ? 0 : 1;
        emit OptionsChanged();
    } else if (m_layoutType == PageBuilderLayout && KeywordCount() >= 8) {
        // Keeps the first seven lines. m_text is assigned directly, because SetText would call
        // this method again; that is why the line count is renewed by hand. TextChanged follows,
        // so listeners read the shortened text.
        const QStringList pieces = SplitLines(m_text);
        QString cut;
        for (qsizetype i = 0; i < 7 && i < pieces.size(); ++i) {
            if (!cut.isEmpty())
                cut += kCrLf;
            cut += pieces.at(i);
        }
        m_text = cut;
        m_nonEmptyLines = NonEmptyLines(m_text);
    }
    emit TextChanged();
    SetModified(true);
}

void KeywordBasketModel::SetSelectedIndex(int index)
{
    // An index outside the list means no selection, stored as -1.
    const int valid = (index >= 0 && index < m_items.size()) ? index : -1;
    if (valid == m_selectedIndex)
        return;
    m_selectedIndex = valid;
    emit ItemsChanged();
}

bool KeywordBasketModel::IsEnabled(Control control) const
{
    // Only unavailable controls have an entry, so one that was never set counts as enabled.
    return !m_disabled.value(int(control), false);
}

// Items and counts must change together: DisplayKeywords finds duplicates by looking in the
// counts, not by searching the list.
void KeywordBasketModel::AppendItem(const QString& item)
{
    m_items.append(item);
    ++m_itemCounts[item];
}

QString KeywordBasketModel::LayoutName() const
{
    switch (m_layoutType) {
    case PageBuilderLayout:
        return QStringLiteral("Page Builder");
    case AnalysisLayout:
        return QStringLiteral("Rirodi");
    default:
        return QStringLiteral("Reporter");
    }
}

// Merges imported keywords into the basket, asking first whether to append or overwrite if it
// holds some. Duplicates are skipped by exact comparison, case included. An empty import ends at
// once, with no question and no change to m_keywordSource.
void KeywordBasketModel::DisplayKeywords(const QString& keywords, quint32 source)
{
    TraceScope trace("KeywordBasket", "Sub DisplayKeywords", {{"sKeywords", keywords}});
    if (keywords.isEmpty())
        return;
    const QStringList pieces = SplitLines(NormaliseText(keywords));

    // 1 appends, 2 overwrites. An empty basket raises no question and counts as append.
    int answer = 1;
    QString text = m_text;
    if (!m_text.isEmpty() || !m_items.isEmpty()) {
        // Unattended, the question answers Append: overwriting would lose keywords.
        answer = Prompt::ShowCustom(
            QStringLiteral("You already have one or more keywords listed in your %1 mission. ").arg(LayoutName())
                + QStringLiteral("What would you like to do?"),
            QStringLiteral("Existing Keywords"),
            {QStringLiteral("Append the new keywords"), QStringLiteral("Overwrite the existing keywords")}, {},
            nullptr, 1);
        if (answer == 2) {
            // Only the working copy is emptied; m_text stays until SetText below, so listeners see
            // one change instead of two.
            text.clear();
            m_items.clear();
            m_itemCounts.clear();
            m_selectedIndex = -1;
            emit ItemsChanged();
        }
    }

    if (m_layoutType == AnalysisLayout) {
        for (const QString& piece : pieces) {
            if (!m_itemCounts.contains(piece))
                AppendItem(piece);
        }
        emit ItemsChanged();
    } else {
        // The lines now present, counted; the last line is the one an
        // append without a line break grows.
        QHash<QString, int> lines;
        QStringList present = SplitLines(text);
        lines.reserve(present.size() + pieces.size());
        for (const QString& line : present)
            ++lines[line];
        // Splitting gives at least one line, even for an empty text, so there is a last one to
        // take.
        QString lastLine = present.constLast();
        present.clear();

        int n = CountKeywords(text);
        int added = 0;
        for (const QString& piece : pieces) {
            // Tested before the duplicate check, so with seven keywords any further piece ends the
            // import, a repeated one too. With 5 present and 4 new ones, 2 go in and the message
            // names 5 and 2; with just 2 new ones the loop ends without a message.
            if (m_layoutType == PageBuilderLayout && n == 7) {
                const QString message = added == 0
                    ? QStringLiteral("You are allowed to specify a maximum of 7 keywords for the Page Builder. "
                                     "You already have 7 keywords in your list, so no new keywords have been added.")
                    : CommonProcs::FillPlaceholders(
                          QStringLiteral("You are allowed to specify a maximum of 7 keywords for the Page Builder. "
                                         "You already have %1 keywords in your list, so the first %2 new "
                                         "keyword(s) have been added."),
                          {QStringLiteral("%1"), QString::number(n - added), QStringLiteral("%2"),
                           QString::number(added)});
                Prompt::Message(message, PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Keyword Limit"));
                break;
            }
            if (lines.contains(piece))
                continue;
            // A text that ends in a break already offers an empty last line. For "a" and CR LF,
            // the piece "b" goes onto that line and its empty entry leaves the hash; a further
            // break would leave a blank line between them.
            if (!text.isEmpty() && !EndsWithLineBreak(text)) {
                text += kCrLf;
                text += piece;
                lastLine = piece;
            } else {
                // The piece joins the last line (empty, or spaces after a line break).
                if (--lines[lastLine] == 0)
                    lines.remove(lastLine);
                text += piece;
                lastLine += piece;
            }
            ++lines[lastLine];
            ++n;
            ++added;
        }
        // Handed over once for the whole import, so the change handling does not run for each
        // piece.
        SetText(text);
    }

    // Overwriting discards where the old keywords came from, unless the new source is 0. Flags 1
    // with source 4 become 5 on append and 4 on overwrite.
    if (source != 0 && answer == 2)
        m_keywordSource = 0;
    m_keywordSource |= source;
    emit StatusChange();
}

// Keeps at most one of the three options on. Switching one off runs no click handling and may
// leave none on; switching one on clears the others first.
void KeywordBasketModel::SelectOption(Control option, bool selected)
{
    bool* state = option == Control::chkExactMatch       ? &m_exact
                  : option == Control::chkPartialMatches ? &m_partial
                                                         : &m_neither;
    if (!selected) {
        if (*state) {
            *state = false;
            emit OptionsChanged();
        }
        return;
    }
    // Ends the recursion: OptionClicked below calls SetValue, which comes back here with the
    // option already on.
    if (*state)
        return;
    m_exact = m_partial = m_neither = false;
    *state = true;
    emit OptionsChanged();
    // Selecting an option from code runs its click handling, as a click would.
    OptionClicked(option, true);
}

// Applies an option and fits the entry to it: exact matching puts quotes around the entry, the
// other way removes them. SelectOption can run this method again from inside, so one call may emit
// UpdateCritic and StatusChange more than once.
void KeywordBasketModel::SetValue(Control control, bool value)
{
    TraceScope trace("KeywordBasket", "Sub SetValue", {{"", QStringLiteral("()")}});
    switch (control) {
    case Control::chkNeitherMatches:
        SelectOption(Control::chkNeitherMatches, value);
        emit UpdateCritic(DisabledCaption);
        break;
    case Control::chkExactMatch: {
        SelectOption(Control::chkExactMatch, value);
        if (value) {
            const QString trimmed = TrimSpaces(m_entry);
            // An entry of red shoes becomes "red shoes" with quotes. One that is quoted already is
            // left alone, which also stops the two SetValue methods from calling each other
            // endlessly.
            if (!trimmed.isEmpty() && !ModAnalyzer::IsQuoted(m_entry))
                SetValue(Control::txtEnterKeyword, QStringLiteral("\"") + trimmed + QStringLiteral("\""));
            emit UpdateCritic(ExactCaption);
        } else {
            if (ModAnalyzer::IsQuoted(m_entry))
                SetValue(Control::txtEnterKeyword, ModAnalyzer::RemoveQuotes(m_entry));
            if (!m_partial)
                emit UpdateCritic(DisabledCaption);
        }
        break;
    }
    case Control::chkPartialMatches:
        // Switching partial matching off selects chkNeitherMatches, except while exact matching is
        // on; then nothing is changed.
        if (!m_exact && !value)
            SelectOption(Control::chkNeitherMatches, true);
        else if (value)
            SelectOption(Control::chkPartialMatches, true);
        // Goes by the state reached, not by value, as the request may have left the options alone.
        if (m_partial) {
            if (ModAnalyzer::IsQuoted(m_entry))
                SetValue(Control::txtEnterKeyword, ModAnalyzer::RemoveQuotes(m_entry));
            emit UpdateCritic(PartialCaption);
        } else if (!m_exact) {
            emit UpdateCritic(DisabledCaption);
        }
        break;
    default:
        return;
    }
    emit StatusChange();
}

void KeywordBasketModel::SetValue(Control control, const QString& value)
{
    if (control != Control::txtEnterKeyword)
        return;
    TraceScope trace("KeywordBasket", "Sub SetValue", {{"", QStringLiteral("()")}});
    // Breaks are removed without a blank in their place, so "red" and "shoes" on two lines become
    // "redshoes".
    const QString entry = NormaliseText(value).remove(kCrLf);
    if (entry != m_entry) {
        m_entry = entry;
        emit EntryChanged();
    }
    // An empty entry says nothing about matching, so the options stay as they are.
    if (!m_entry.isEmpty()) {
        if (ModAnalyzer::IsQuoted(m_entry)) {
            SelectOption(Control::chkPartialMatches, false);
            SetEnabled(Control::chkExactMatch, true);
            // Runs the click handling for exact matching, which finds the quotes in place and adds
            // none.
            SelectOption(Control::chkExactMatch, true);
            emit UpdateCritic(ExactCaption);
        } else {
            // The test works on a copy, so m_entry stays as it is whatever happens to the
            // argument.
            QString words = m_entry;
            SetEnabled(Control::chkExactMatch, ModAnalyzer::HasMultipleWords(words));
            SelectOption(Control::chkExactMatch, false);
            emit UpdateCritic(m_partial ? PartialCaption : DisabledCaption);
        }
    }
    emit StatusChange();
}

// A request to enable partial matching can end with it disabled, since the engine and then a
// setting may rule it out. Other controls take the value as given.
void KeywordBasketModel::SetEnabled(Control control, bool enabled)
{
    bool available = enabled;
    if (control == Control::chkPartialMatches && enabled) {
        if (CheckForEngineCatalog()) {
            m_disabled[int(control)] = true;
            SelectOption(Control::chkPartialMatches, false);
            emit OptionsChanged();
            return;
        }
        // Available only while the setting is empty; any text in it disables the option, "0"
        // included.
        available = m_settingsReader(QStringLiteral("Rirodi"), QStringLiteral("CheckPartialMatch"), {}).isEmpty();
    }
    const bool wasAvailable = IsEnabled(control);
    if (available)
        m_disabled.remove(int(control));
    else
        m_disabled[int(control)] = true;
    if (wasAvailable != available)
        emit OptionsChanged();
}

// True means that the engine rules partial matching out. Without an engine there is no lookup and
// the answer is false.
bool KeywordBasketModel::CheckForEngineCatalog() const
{
    if (m_engine.isEmpty())
        return false;
    const QString value = m_engineValueReader(CommonProcs::EngineKey(m_engine) + QStringLiteral("DontDoDeepSearch"),
                                              QStringLiteral("0"));
    // The leading number of the text; a text that does not begin with one counts as 0.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    // "1" and " 2x" count as set; "0", "0.0" and "yes" do not.
    const QRegularExpressionMatch match = leadingNumber.match(value);
    return match.hasMatch() && match.captured(1).toDouble() != 0.0;
}

void KeywordBasketModel::OptionClicked(Control option, bool selected)
{
    SetValue(option, selected);
    SetModified(true);
}

void KeywordBasketModel::CaseSensitiveClicked(bool checked)
{
    if (m_caseSensitive != checked) {
        m_caseSensitive = checked;
        emit OptionsChanged();
    }
    SetModified(true);
}

// Answers whether the key may go through; the text itself is changed elsewhere.
bool KeywordBasketModel::KeywordsKeyPress(int characterCode)
{
    TraceScope trace("KeywordBasket", "Sub txtKeywords_KeyPress",
                     {{"", QStringLiteral("(KeyAscii=%1)").arg(characterCode)}});
    if (m_layoutType == PageBuilderLayout) {
        // Line breaks return before the source is marked, so Enter alone does not count as typed
        // keywords.
        if (characterCode == 13 || characterCode == 10) {
            if (KeywordCount() != 7)
                return true;
            // No eighth line: the person is told why the key did nothing.
            Prompt::Message(QStringLiteral("A page is built for a primary keyword or phrase and up to six secondary "
                                           "keywords: seven lines at most. Remove a line to add another."),
                            PromptButtons::Ok, PromptIcon::Information, QStringLiteral("Seven Keywords at Most"));
            return false;
        }
        // Above seven keywords only Backspace (8) gets through, so the list can shrink but not
        // grow.
        if (KeywordCount() > 7 && characterCode != 8)
            return false;
    }
    m_keywordSource |= SourceTyped;
    emit StatusChange();
    return true;
}

// Stores what is typed without touching the matching options; EntryKeyUp adjusts those, whereas
// SetValue does both at once.
void KeywordBasketModel::EntryTextEdited(const QString& text)
{
    const QString entry = NormaliseText(text).remove(kCrLf);
    if (entry == m_entry)
        return;
    m_entry = entry;
    emit EntryChanged();
}

void KeywordBasketModel::EntryKeyPress(int characterCode)
{
    TraceScope trace("KeywordBasket", "Sub txtEnterKeyword_KeyPress", {{"KeyAscii", QString::number(characterCode)}});
    if (characterCode == 13) {
        // Appended untrimmed and without a duplicate check; Keywords() trims items when it joins
        // them.
        AppendItem(m_entry);
        emit ItemsChanged();
        m_entry.clear();
        emit EntryChanged();
    }
    m_keywordSource |= SourceTyped;
    SetModified(true);
}

void KeywordBasketModel::EntryKeyUp()
{
    if (m_entry.contains(u' ')) {
        SetEnabled(Control::chkExactMatch, true);
        return;
    }
    // A one-word entry cannot use exact matching, so the option is given up before it is disabled
    // and does not stay on out of reach.
    if (m_exact)
        SetValue(Control::chkNeitherMatches, true);
    SetEnabled(Control::chkExactMatch, false);
}

void KeywordBasketModel::ListItemClicked(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    SetSelectedIndex(index);
    // Loading the item into the entry also sets the options: a quoted item turns exact matching
    // on, an unquoted one turns it off.
    SetValue(Control::txtEnterKeyword, m_items.at(index));
}

void KeywordBasketModel::ListDeleteKey()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_items.size())
        return;
    const QString item = m_items.takeAt(m_selectedIndex);
    // Removes one occurrence. If the text is in the list twice, the count falls to 1 and imports
    // still treat it as present.
    if (--m_itemCounts[item] <= 0)
        m_itemCounts.remove(item);
    // With no selection left, a second Delete does nothing until another item is chosen.
    m_selectedIndex = -1;
    emit ItemsChanged();
}

void KeywordBasketModel::ClearCommand()
{
    const PromptAnswer answer =
        Prompt::Message(QStringLiteral("Clear all keywords from your list?"), PromptButtons::YesNo,
                        PromptIcon::Exclamation, QStringLiteral("Are you sure?"), 1, PromptAnswer::Yes);
    if (answer != PromptAnswer::Yes)
        return;
    const QString selected = SelectedKeyword();
    Clear();
    // In the text layouts the trimmed entry becomes the new text; when it is empty, SetText finds
    // no change and returns.
    if (m_layoutType != AnalysisLayout)
        SetText(selected);
    emit StatusChange();
}

#include "moc_keyword_basket_model.cpp"
