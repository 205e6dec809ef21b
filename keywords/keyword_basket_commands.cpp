#include "keywords/keyword_basket_commands.h"

#include "core/common_module.h"
#include "critic/mod_analyzer.h"
#include "integrations/ikvd_import.h"
#include "keywords/ikeyword_basket_dialogs.h"
#include "keywords/keyword_basket_model.h"
#include "keywords/keyword_list_store.h"
#include "keywords/word_tracker_mgr.h"
#include "net/download/page_title_meta.h"
#include "platform/prompt.h"
#include "platform/screen_helper.h"
#include "platform/string_cipher.h"
#include "platform/trace_log.h"
#include "services/web_page_files.h"

#include <QDateTime>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Restores the import button and the pointer on every way out.
class ImportBusy {
public:
    explicit ImportBusy(IKeywordBasketDialogs& dialogs) : m_dialogs(dialogs)
    {
        ScreenHelper::Instance().SetMousePointer(ScreenHelper::Hourglass);
        m_dialogs.SetImportEnabled(false);
    }
    ~ImportBusy()
    {
        m_dialogs.SetImportEnabled(true);
        ScreenHelper::Instance().SetMousePointer(ScreenHelper::DefaultPointer);
    }
    ImportBusy(const ImportBusy&) = delete;
    ImportBusy& operator=(const ImportBusy&) = delete;

private:
    IKeywordBasketDialogs& m_dialogs;
};

} // namespace

KeywordBasketCommands::KeywordBasketCommands(KeywordBasketModel& basket, IKeywordBasketDialogs& dialogs)
    : m_basket(basket)
    , m_dialogs(dialogs)
{
    m_pageReader = [](const QString& address, QString& keywords) {
        QString title;
        QString description;
        return GlobalModule::GetMetaAndTitleFromPage(address, title, description, keywords, false, false, true,
                                                     MaxPageBytes);
    };
    m_wordTracker = [](bool& cancelled, QString& noKeywordsMessage) {
        CWordTrackerMgr manager;
        return manager.LookupKeywords(cancelled, noKeywordsMessage);
    };
    if (const KvdImportFactory& factory = RegisteredKvdImport()) {
        m_analytics = [factory] {
            std::unique_ptr<IKvdImport> dialog = factory();
            if (!dialog)
                return QString();
            dialog->ShowModal();
            return dialog->GetKeywords();
        };
    }
}

void KeywordBasketCommands::SetListStore(const QString& path, const QString& passPhrase)
{
    m_listPath = path;
    m_listPassPhrase = passPhrase;
}

QString KeywordBasketCommands::Select(const QString& keywords)
{
    return m_dialogs.ShowKeywordSelect(keywords, m_basket.LayoutType());
}

void KeywordBasketCommands::ImportKeywords(int importMethod)
{
    TraceScope trace("KeywordBasket", "Sub cmdImportKeywords_Click");
    try {
        switch (importMethod) {
        case WordTrackerImport: {
            bool cancelled = false;
            QString noKeywordsMessage;
            QString keywords = GetWordTrackerKeywords(cancelled, noKeywordsMessage);
            if (cancelled)
                return;
            if (keywords.isEmpty()) {
                Prompt::Message(noKeywordsMessage, PromptButtons::Ok, PromptIcon::Critical,
                                QStringLiteral("No Keyword Found"));
                return;
            }
            m_basket.DisplayKeywords(Select(keywords), KeywordBasketModel::SourceResearch);
            return;
        }
        case MetaTagImport: {
            QString keywords = GetMetaTagKeywords(false);
            if (!keywords.isEmpty())
                keywords = Select(keywords);
            m_basket.DisplayKeywords(keywords, KeywordBasketModel::SourceMetaTag);
            return;
        }
        case AnalyticsImport: {
            QString keywords;
            if (m_analytics)
                keywords = m_analytics();
            else
                TraceLog::Instance().Note(QStringLiteral("No analytics import is built in: nothing was imported."));
            if (!keywords.isEmpty())
                keywords = Select(keywords);
            m_basket.DisplayKeywords(keywords, KeywordBasketModel::SourceAnalytics);
            return;
        }
        default:
            return;
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

QString KeywordBasketCommands::GetWordTrackerKeywords(bool& cancelled, QString& noKeywordsMessage)
{
    TraceScope trace("KeywordBasket", "Function GetWordTrackerKeywords");
    QString result;
    try {
        const QStringList keywords = m_wordTracker(cancelled, noKeywordsMessage);
        result = keywords.join(kCrLf);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
    ScreenHelper::Instance().SetMousePointer(ScreenHelper::DefaultPointer);
    return result;
}

QString KeywordBasketCommands::GetMetaTagKeywords(bool suppressMessages)
{
    TraceScope trace("KeywordBasket", "Function GetMetaTagKeywords");
    QString address = m_basket.MetaTagImportURL();
    if (!suppressMessages) {
        QString filterName = QStringLiteral("Web Pages");
        address = m_dialogs.GetFileName(
            QStringLiteral("Enter a URL or select a local page from which Serpcompass should extract the keyword list."),
            QStringLiteral("Import Keywords"), address, modSerpcompass::GetWebPageFileFilter(filterName));
    }
    if (ModAnalyzer::TrimSpaces(address).isEmpty())
        return {};

    QString keywords;
    ImportBusy busy(m_dialogs);
    try {
        if (m_pageReader(address, keywords)) {
            ScreenHelper::Instance().SetMousePointer(ScreenHelper::Hourglass);
            if (keywords.isEmpty() && !suppressMessages) {
                Prompt::Message(
                    CommonModule::GetLocalizedString(4817, QStringLiteral("Serpcompass was unable to find a Meta "
                                                                          "Keywords tag at %1."))
                        .replace(QStringLiteral("%1"), address),
                    PromptButtons::Ok, PromptIcon::Exclamation,
                    CommonModule::GetLocalizedString(11413, QStringLiteral("No Keywords Tag")));
            }
        } else {
            keywords.clear();
        }
    } catch (const AppError& error) {
        keywords.clear();
        trace.ReportOrRethrow(error);
    }
    return keywords;
}

void KeywordBasketCommands::AutoFillFromMetaTag(bool suppressMessages)
{
    TraceScope trace("KeywordBasket", "Sub AutoFillFromMetaTag");
    m_basket.DisplayKeywords(GetMetaTagKeywords(suppressMessages), KeywordBasketModel::SourceMetaTag);
}

void KeywordBasketCommands::KeywordHelp()
{
    m_dialogs.DisplayHelpID(118);
}

void KeywordBasketCommands::SearchCommandments()
{
    m_dialogs.DisplayHelpID(350);
}

void KeywordBasketCommands::SaveList()
{
    TraceScope trace("KeywordBasket", "Sub cmdSaveList_Click");
    KeywordListStore store = m_listPath.isEmpty() ? KeywordListStore() : KeywordListStore(m_listPath, m_listPassPhrase);
    if (!store.Open()) {
        Prompt::Message(store.UnreadableMessage(), PromptButtons::Ok, PromptIcon::Exclamation,
                        QStringLiteral("Keyword List"));
        return;
    }
    bool ok = false;
    const QString name = KeywordListStore::CleanName(
        Prompt::Input(QStringLiteral("Please enter a name for the new Keywords List."),
                      QStringLiteral("Keyword List Name"), {}, &ok));
    if (!ok || name.isEmpty())
        return;
    const QString existing = store.FindName(name);
    if (!existing.isEmpty()) {
        const PromptAnswer answer =
            Prompt::Message(QStringLiteral("A Keyword List named \"%1\" already exists.").arg(name) + kCrLf + kCrLf
                                + QStringLiteral("Overwrite?"),
                            PromptButtons::YesNo, PromptIcon::None, QStringLiteral("Conflicting Name"), 2);
        if (answer != PromptAnswer::Yes)
            return;
    }
    const QString keywords = m_basket.LayoutType() == KeywordBasketModel::AnalysisLayout
        ? m_basket.Items().join(kCrLf)
        : m_basket.Text();
    if (!store.SaveList(name, keywords, m_basket.KeywordSource(), QDateTime::currentDateTime()))
        Prompt::Message(QStringLiteral("The keyword list \"%1\" could not be saved to %2.").arg(name, store.Path()),
                        PromptButtons::Ok, PromptIcon::Critical, QStringLiteral("Keyword List"));
}

void KeywordBasketCommands::LoadList()
{
    TraceScope trace("KeywordBasket", "Sub cmdLoadList_Click");
    QString keywords = GetKeywordsFromFile();
    if (!keywords.isEmpty())
        keywords = Select(keywords);
    m_basket.DisplayKeywords(keywords, 0);
}

QString KeywordBasketCommands::GetKeywordsFromFile()
{
    TraceScope trace("KeywordBasket", "Function GetKeywordsFromFile");
    KeywordListStore store = m_listPath.isEmpty() ? KeywordListStore() : KeywordListStore(m_listPath, m_listPassPhrase);
    if (!store.Open()) {
        Prompt::Message(store.UnreadableMessage(), PromptButtons::Ok, PromptIcon::Exclamation,
                        QStringLiteral("Keyword List"));
        return {};
    }
    const QString name = m_dialogs.ShowKeywordListManager(store);
    if (name.isEmpty())
        return {};
    m_basket.SetKeywordSource(store.Source(name));
    return store.Keywords(name);
}
