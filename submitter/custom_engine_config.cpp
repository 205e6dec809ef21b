/*
 * Keeps the user's own engines in one store object that every caller shares, and edits both their
 * values and the list that names them. An edit first replaces the store by what is on disk, then
 * changes it in memory and writes the file whole. The lookups read the store as it stands and
 * never touch the file, so a caller that wants the current contents runs LoadFresh first. Taking
 * the list text apart and rebuilding it is left to GuidedEngineList.
 */
#include "submitter/custom_engine_config.h"

#include "core/case_fold.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "services/global_stores.h"
#include "submitter/guided_engine_list.h"

#include <QFile>

namespace {

const QString CustomEngineModule = QStringLiteral("frmSubmissionAssistant.frm");
const QString CustomEngineListKey = QStringLiteral("CustomEngineList");

QString CustomEngineKey(const QString& name, const char* key)
{
    // Names that come to the same engine key share one set of values, which DeleteEngine has to
    // allow for.
    return CommonProcs::EngineKey(name) + QLatin1String(key);
}

} // namespace

QString CustomEngineConfig::FilePath()
{
    return CommonProcs::JoinPath(GlobalModule::DataFolder(), FileName());
}

bool CustomEngineConfig::FileExists()
{
    return QFile::exists(FilePath());
}

ConfigStore& CustomEngineConfig::Store()
{
    // Built at the first call and kept until the program ends. Later loads assign new contents to
    // this same object, so a reference taken earlier still refers to the current store.
    static ConfigStore store;
    return store;
}

void CustomEngineConfig::LoadFresh()
{
    // Emptied first, so that a missing file leaves nothing of the earlier contents behind.
    Store() = ConfigStore();
    if (FileExists())
        Store().Load(FilePath(), QString());
}

void CustomEngineConfig::Reset()
{
    Store() = ConfigStore();
}

QString CustomEngineConfig::List()
{
    return Store().Get(CustomEngineListKey, QString()).toString();
}

CustomEngineConfig::Values CustomEngineConfig::ValuesOf(const QString& name)
{
    const ConfigStore& store = Store();
    Values values;
    values.SubmissionURL = store.Get(CustomEngineKey(name, "SubmissionURL"), QString()).toString();
    values.HelpURL = store.Get(CustomEngineKey(name, "HelpURL"), QString()).toString();
    values.TitleLimit = store.Get(CustomEngineKey(name, "TitleLimit"), QString()).toString();
    values.DescriptionLimit = store.Get(CustomEngineKey(name, "DescriptionLimit"), QString()).toString();
    return values;
}

QString CustomEngineConfig::SubmissionURL(const QString& name)
{
    return Store().Get(CustomEngineKey(name, "SubmissionURL"), QString()).toString();
}

bool CustomEngineConfig::Update(const QString& name, const Values& values)
{
    TraceScope trace(CustomEngineModule, QStringLiteral("SUB UpdateCustomEngineConfig"), {{QStringLiteral("sName"), name}});
    LoadFresh();
    ConfigStore& store = Store();
    const QString path = FilePath();
    store.Set(CustomEngineKey(name, "SubmissionURL"), values.SubmissionURL);
    store.Set(CustomEngineKey(name, "HelpURL"), values.HelpURL);
    store.Set(CustomEngineKey(name, "TitleLimit"), values.TitleLimit);
    store.Set(CustomEngineKey(name, "DescriptionLimit"), values.DescriptionLimit);
    const QString list = List();
    const bool listed = GuidedEngineList::Contains(list, name);
    // The help URL is kept twice: unchanged under the engine's key, and here trimmed with its
    // commas escaped, because a bare comma would split the list item in two.
    if (!listed)
        store.Set(CustomEngineListKey,
                  GuidedEngineList::Append(list, name, GuidedEngineList::StorableUrl(values.HelpURL.trimmed())));
    if (!store.Save(path))
        trace.Error(0, QStringLiteral("Could not write ") + path);
    return !listed;
}

void CustomEngineConfig::DeleteEngine(const QString& name)
{
    TraceScope trace(CustomEngineModule, QStringLiteral("Sub DeleteEngine"), {{QStringLiteral("sName"), name}});
    if (!FileExists())
        return;
    LoadFresh();
    ConfigStore& store = Store();
    const QString before = List();
    const QString list = GuidedEngineList::Remove(before, name);
    // With no item left the file is removed, and the store is emptied too, so that lookups do not
    // go on answering from the deleted file.
    if (list.isEmpty()) {
        QFile::remove(FilePath());
        Store() = ConfigStore();
        return;
    }
    // The values go with the entry, unless another listed engine's name keys
    // the same values ("Dir" beside "dir").
    bool shared = false;
    const QString ownKey = CommonProcs::EngineKey(name);
    for (const GuidedEngineList::Item& item : GuidedEngineList::Parse(list))
        shared = shared || CaseFold::Equal(CommonProcs::EngineKey(item.name), ownKey);
    if (GuidedEngineList::Contains(before, name) && !shared)
        for (const char* key : {"SubmissionURL", "HelpURL", "TitleLimit", "DescriptionLimit"})
            store.Delete(CustomEngineKey(name, key));
    store.Set(CustomEngineListKey, list);
    if (!store.Save(FilePath()))
        trace.Error(0, QStringLiteral("Could not write ") + FilePath());
}
