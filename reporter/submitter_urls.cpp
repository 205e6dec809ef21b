#include "reporter/submitter_urls.h"

#include "core/common_module.h"
#include "core/data_store.h"
#include "engines/query_url.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/file_dialogs.h"
#include "platform/prompt.h"
#include "platform/text_codec.h"
#include "platform/trace_log.h"
#include "reporter/mission_form_model.h"

#include <QSet>

namespace SubmitterUrls {

namespace {

QString Localized(qint32 id, const char* text)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(text));
}

void Warn(const QString& text, qint32 titleId, const char* title)
{
    Prompt::Message(text, PromptButtons::Ok, PromptIcon::Exclamation, Localized(titleId, title));
}

} // namespace

SubmitterPages ReadSubmitterMission(const QString& path)
{
    SubmitterPages pages;
    CDataStore store;
    store.SetFileName(path);
    if (!store.Load(true))
        return pages;
    pages.loaded = true;
    pages.domain = store.GetValue(QStringLiteral("Mission Tab"), QStringLiteral("Domain"), QStringLiteral("<unknown>"));
    pages.hasRun = CommonProcs::TextToDate(store.GetValue(QStringLiteral("General"), QStringLiteral("LastRunDate"))) != 0;
    const QString record = QStringLiteral("URLs Tab");
    const QString separator = QStringLiteral("{@}");
    QString previous;
    for (qint32 n = 1;; ++n) {
        const QString value = store.GetValue(record, QStringLiteral("SubmitPage") + QString::number(n));
        if (value.isEmpty())
            break;
        const qsizetype cut = value.indexOf(separator);
        const QString entry = pages.domain + QLatin1Char('/') + (cut >= 0 ? value.left(cut) : value);
        if (entry != previous)
            pages.entries.append(entry);
        previous = entry;
    }
    return pages;
}

Outcome LoadFromFile(MissionFormModel& form, const QString& path)
{
    TraceScope trace(QStringLiteral("MissionForm"), QStringLiteral("Sub cmdLoadURLsFromSubmitter_Click"), {{"path", path}});
    try {
        const SubmitterPages pages = ReadSubmitterMission(path);
        if (!pages.loaded) {
            Warn(Localized(9679, "Error loading submitter mission '%1'. This file is corrupt or is not a valid submitter mission.")
                     .replace(QLatin1String("%1"), path),
                 501, "File Error");
            return Outcome::Unreadable;
        }
        MissionElements& elements = form.Elements();
        const QString domainText = elements.Text(QStringLiteral("cmbDomainName"));
        if (!TextCodec::UpperCase(domainText).contains(TextCodec::UpperCase(pages.domain))) {
            Warn(Localized(9673, "The submitter mission '%1' is for the domain %2. You must select a submitter mission for the same "
                                 "domain as this Reporter mission (%3).")
                     .replace(QLatin1String("%1"), path)
                     .replace(QLatin1String("%2"), pages.domain)
                     .replace(QLatin1String("%3"), domainText),
                 9674, "Wrong Domain");
            return Outcome::WrongDomain;
        }
        if (!pages.hasRun) {
            Warn(Localized(9675, "The submitter mission '%1' has not yet been run. You must run this submitter mission before you "
                                 "can report on the placement of the submissions it contains.")
                     .replace(QLatin1String("%1"), path),
                 9676, "Unrun Submitter Mission");
            return Outcome::NotRun;
        }
        const QString list = QStringLiteral("lstURLs");
        // The listed entries in upper case, so each look-up is one hash probe.
        QSet<QString> listed;
        for (const QString& entry : elements.Entries(list))
            listed.insert(TextCodec::UpperCase(entry));
        bool added = false;
        bool found = false;
        const qsizetype selected = elements.ListIndex(list);
        for (const QString& entry : pages.entries) {
            if (!URLModule::IsWebPageName(entry))
                continue;
            const QString upper = TextCodec::UpperCase(entry);
            if (listed.contains(upper)) {
                found = true;
                continue;
            }
            elements.AddEntry(list, entry);
            listed.insert(upper);
            added = true;
        }
        elements.SetListIndex(list, selected);
        if (added) {
            form.SetControlEnabled(QStringLiteral("SearchURLCheck"), true);
            elements.SetCheck(QStringLiteral("SearchURLCheck"), 1);
            form.SetControlEnabled(QStringLiteral("cmdRemoveAll"), true);
            elements.DataChanged = true;
            form.RefreshView();
            return Outcome::Added;
        }
        if (found)
            return Outcome::OnlyListed;
        Warn(Localized(9677, "Unable to load pages from your Submitter mission!. Your Submitter mission must contain page names, "
                             "and not just Domain Names, in order to be loaded."),
             9678, "Can't Load URL's");
        return Outcome::NothingToAdd;
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
        return Outcome::Unreadable;
    }
}

Outcome cmdLoadURLsFromSubmitter_Click(MissionFormModel& form)
{
    const QString path = FileDialogs::OpenFile(Localized(9671, "Open"), QString(),
                                               Localized(9672, "Submitter Mission Files (*.smis)|*.smis"));
    if (path.isEmpty())
        return Outcome::Cancelled;
    return LoadFromFile(form, path);
}

} // namespace SubmitterUrls
