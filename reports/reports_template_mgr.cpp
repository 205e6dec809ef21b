/*
 * Finds, loads and copies the templates of report themes, which are either built in or custom. A
 * built-in theme is a number looked up in an XML index held as a resource; a custom theme is a
 * folder of files under the user's Templates folder. Loading goes through a store of parsed
 * documents that is checked against the file's stamp and hands out clones. Copying writes
 * resources or files into a target folder, after checking the names that become part of a path.
 * The theme index and the store both come from the current resources, so SetResources drops them.
 */
#include "reports/reports_template_mgr.h"

#include "core/xml_dom_document.h"
#include "core/xml_dom_node.h"
#include "platform/app_error.h"
#include "platform/app_identity.h"
#include "platform/common_procs.h"
#include "platform/file_saver.h"
#include "platform/trace_log.h"
#include "reports/reports_template_dom_document.h"
#include "core/common_module.h"
#include "core/file_helpers.h"
#include "reports/report_resources.h"
#include "services/template_resources.h"
#include "services/text_files.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

const QString Module = QStringLiteral("CReportsTemplateMgr");

// The resource id that a value names (a number, or numeric text); false when
// it names none.
bool ResourceIdOf(const QVariant& value, quint16& id)
{
    // Text is trimmed before it is read, and a fraction is rounded before the range check. With
    // the default rounding mode halves go to the even number: "2.5" gives 2 and "3.5" gives 4,
    // while 65535.4 still fits as 65535 and 65536 is refused. The id is written only on success.
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                : value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    const double rounded = std::nearbyint(number);
    if (rounded < 0 || rounded > 65535)
        return false;
    id = static_cast<quint16>(rounded);
    return true;
}

QString Attribute(const CXmlDOMNode& element, const QString& name)
{
    // A missing attribute and an empty one look the same to the callers: both give an empty
    // string.
    const CXmlDOMNodes& attributes = element.Attributes();
    return attributes.Exists(name) ? attributes.Item(name)->NodeValue() : QString();
}

// The lock files that the guarded file copy leaves beside the files it writes
// ("~" + name + ".lck") are no part of a theme.
bool IsCopyLockFile(const QString& name)
{
    // Both ends must match: "~trend.htm" without the suffix is an ordinary file and is copied with
    // the theme.
    return name.startsWith(QLatin1Char('~')) && name.endsWith(CommonProcs::LockFileSuffix(), Qt::CaseInsensitive);
}

// Accepts a name only if it can stand as a single path component. Separators and the colon would
// let it lead to another folder or drive, "." and ".." name folders themselves, and "*" and "?"
// would act as a search pattern. Blanks are allowed inside the name but not at its ends. The
// length counts UTF-16 code units, so a character outside the basic plane counts as two.
bool IsSafeName(const QString& name, qsizetype maxLength)
{
    if (name.isEmpty() || name.size() > maxLength || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.front().isSpace() || name.back().isSpace())
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<')
            || c == QLatin1Char('>') || c == QLatin1Char('|'))
            return false;
    }
    return true;
}

} // namespace

CReportsTemplateMgr::~CReportsTemplateMgr() = default;

TemplateResources& CReportsTemplateMgr::Resources()
{
    // The set given to SetResources comes first; a null pointer there brings back the global one.
    return m_resources ? *m_resources : GlobalModule::GetTemplateResources();
}

void CReportsTemplateMgr::SetResources(TemplateResources* resources)
{
    // The pointer is stored as it is, so the caller must keep the object alive while it is set
    // here.
    m_resources = resources;
    // Theme index and parsed templates were read through the previous resources. Keeping them
    // would mix pages of one set with the index of another.
    m_themeIndex.reset();
    {
        const std::lock_guard<std::mutex> lock(m_keptMutex);
        m_kept.clear();
    }
    m_customTemplatesPath.clear();
}

QString CReportsTemplateMgr::TemplateFileName(qint32 reportNumber)
{
    // The report number is the position in this list, so the order must not change: 0 is menu.htm,
    // 8 is trend.htm and 13 is submittermenu.htm. For -1 or 14 the result is empty, which callers
    // take as "no such report".
    static const QStringList names = {
        QStringLiteral("menu.htm"),           QStringLiteral("backlinks.htm"),      QStringLiteral("summarydetail.htm"),
        QStringLiteral("enginesummary.htm"),  QStringLiteral("keywordsummary.htm"), QStringLiteral("pageandkeyword.htm"),
        QStringLiteral("alert.htm"),          QStringLiteral("competitive.htm"),    QStringLiteral("trend.htm"),
        QStringLiteral("urlverification.htm"), QStringLiteral("log.htm"),           QStringLiteral("critic.htm"),
        QStringLiteral("submitter.htm"),      QStringLiteral("submittermenu.htm")};
    return reportNumber >= 0 && reportNumber < names.size() ? names.at(reportNumber) : QString();
}

bool CReportsTemplateMgr::IsSafeThemeName(const QString& name)
{
    return IsSafeName(name, 100);
}

bool CReportsTemplateMgr::IsSafeFileName(const QString& name)
{
    return IsSafeName(name, 255);
}

QString CReportsTemplateMgr::NewMissionTheme()
{
    const QString stored = CommonProcs::ReadSetting(AppIdentity::Instance().SettingsFile(), QStringLiteral("Application"),
                                                    QStringLiteral("TemplateTheme"), QString())
                               .trimmed();
    // The setting is read anew on each call, so a change applies at once. The default is text, but
    // ReadsAsNumber accepts it, so it leads to the built-in theme 4 and not to a folder named "4".
    return stored.isEmpty() ? QStringLiteral("4") : stored;
}

QVariant CReportsTemplateMgr::EffectiveTheme(const QVariant& stored)
{
    // Blank text counts as no theme, just as null does. Any other value goes back unchanged, with
    // its type and any outer blanks.
    if (!stored.isValid() || stored.isNull() || stored.toString().trimmed().isEmpty())
        return NewMissionTheme();
    return stored;
}

// Decides between built-in and custom: a number means a resource or theme id, anything else a file
// or folder name. " 12 " and "12.5" read as numbers, "12a" does not. A custom theme whose folder
// name is all digits is therefore taken for a built-in one.
bool CReportsTemplateMgr::ReadsAsNumber(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        text.toDouble(&ok);
        return ok && !text.isEmpty();
    }
    // QVariant would convert a Boolean to 0 or 1, which would then pass as an id.
    if (value.typeId() == QMetaType::Bool)
        return false;
    value.toDouble(&ok);
    return ok;
}

// Numbers load a built-in page by resource id, other values a file by path. Errors end here: they
// are traced and the result is null, so callers must test it. That includes the type mismatch the
// parser raises for a TemplateWrite with a bad decode value.
std::unique_ptr<CReportsTemplateDOMDocument> CReportsTemplateMgr::LoadTemplate(const QVariant& vTemplate)
{
    TraceScope trace(Module, QStringLiteral("Function LoadTemplate"), {{QStringLiteral("vTemplate"), vTemplate.toString()}});
    try {
        if (ReadsAsNumber(vTemplate)) {
            quint16 id = 0;
            // The value is known to be numeric here, so this is a range failure: 70000 ends as
            // Overflow and is not tried as a file name.
            if (!ResourceIdOf(vTemplate, id))
                throw AppError(6, QStringLiteral("Overflow"), Module);
            const QString file = Resources().ResourceFile(id, QStringLiteral("HTML"));
            if (file.isEmpty())
                throw AppError(326, QStringLiteral("Resource with identifier '%1' not found").arg(id), Module);
            return KeptOrParsed(file, [&file] { return TemplateResources::ReadResString(file); });
        }
        const QString name = vTemplate.toString();
        // The store's key is the platform form of the path, while the reader gets the name as it
        // was given.
        return KeptOrParsed(CommonProcs::PlatformPath(name), [&name] { return GlobalModule::ReadTextFile(name); });
    } catch (const AppError& error) {
        trace.Error(error);
        return nullptr;
    } catch (const std::exception& error) {
        trace.Error(error);
        return nullptr;
    }
}

std::unique_ptr<CReportsTemplateDOMDocument> CReportsTemplateMgr::KeptOrParsed(const QString& path,
                                                                             const std::function<QString()>& read)
{
    // Only a file with something in it is kept: what reads as no file (a
    // missing, empty or unreadable one) is read again every time.
    KeptTemplate seen;
    // The stamp is taken before the lookup and is also the one stored later with the parsed
    // document.
    seen.file = FileStamp::Of(path);
    const bool keep = seen.file.isFile && seen.file.size > 0;
    if (keep) {
        // The lock also covers the Clone, as another thread could otherwise replace or clear the
        // entry while it is being copied. The caller gets its own tree and may change it without
        // touching the kept one.
        const std::lock_guard<std::mutex> lock(m_keptMutex);
        const auto kept = m_kept.constFind(path);
        if (kept != m_kept.cend() && kept->file == seen.file)
            return kept->document->Clone();
    }
    // Reading and parsing run without the lock, so a slow file does not hold up other loads. Two
    // threads may then parse the same file at once; both results are valid and the later insert
    // stays.
    const QString text = read();
    auto document = std::make_unique<CReportsTemplateDOMDocument>();
    document->LoadTemplate(text);
    const std::lock_guard<std::mutex> lock(m_keptMutex);
    // Counts finished parses only: a hit in the store returns earlier, and a parse that throws
    // never gets here.
    ++m_parseCount;
    if (!keep || text.isEmpty())
        return document;
    // The file as seen before it was read: a change made while reading it
    // shows as a change the next time.
    document->EncodeTexts();
    // The store keeps a clone and the caller gets the parsed document itself. Encoding comes first
    // so that the bytes are made once and shared by the kept copy and every clone taken from it.
    seen.document = document->Clone();
    // A full store is emptied as a whole rather than entry by entry. Replacing the entry of a
    // changed file does not make the store grow, so it clears nothing.
    if (m_kept.size() >= MaxKeptTemplates && !m_kept.contains(path))
        m_kept.clear();
    m_kept.insert(path, std::move(seen));
    return document;
}

int CReportsTemplateMgr::ParseCount() const
{
    const std::lock_guard<std::mutex> lock(m_keptMutex);
    return m_parseCount;
}

QString CReportsTemplateMgr::CustomTemplatesPath()
{
    // Worked out on first use and then kept until SetResources clears it; a changed user data
    // folder is not noticed before that.
    if (m_customTemplatesPath.isEmpty())
        m_customTemplatesPath = CommonProcs::JoinPath(AppIdentity::Instance().UserDataFolder(), QStringLiteral("Templates"));
    return m_customTemplatesPath;
}

// Only builds the path and does not look whether the file exists. Theme "Blue" with report 8 gives
// trend.htm in the folder Blue; a refused theme name or an unknown report number gives an empty
// string.
QString CReportsTemplateMgr::CustomTemplateFile(const QString& theme, qint32 reportNumber)
{
    const QString fileName = TemplateFileName(reportNumber);
    if (!IsSafeThemeName(theme) || fileName.isEmpty())
        return {};
    return CommonProcs::JoinPath(CommonProcs::JoinPath(CustomTemplatesPath(), theme), fileName);
}

void CReportsTemplateMgr::CreateNewTheme(const QVariant& CopyFrom, const QString& newname)
{
    TraceScope trace(Module, QStringLiteral("Sub CreateNewTheme"),
                     {{QStringLiteral("CopyFrom"), CopyFrom.toString()}, {QStringLiteral("newname"), newname}});
    // The variant's type decides, not its text: an int 4 copies the built-in theme 4, while the
    // string "4" copies the custom folder named "4".
    if (CopyFrom.typeId() == QMetaType::Int)
        CopyStandardTheme(CopyFrom.toInt(), newname);
    else
        CopyCustomTheme(CopyFrom.toString(), newname);
}

QString CReportsTemplateMgr::MakeThemeFolder(const QString& newname)
{
    // The name is checked before it is joined to a path. An empty result means there is no folder
    // to write to, and both copy methods stop on it.
    if (!IsSafeThemeName(newname)) {
        TraceLog::Instance().Note(QStringLiteral("Refused theme name: ") + newname);
        return {};
    }
    const QString target = CommonProcs::JoinPath(CustomTemplatesPath(), newname);
    if (!CommonProcs::CreateFolders(target))
        return {};
    return target;
}

void CReportsTemplateMgr::CopyCustomTheme(const QString& CopyFrom, const QString& newname)
{
    TraceScope trace(Module, QStringLiteral("Sub CopyCustomTheme"),
                     {{QStringLiteral("CopyFrom"), CopyFrom}, {QStringLiteral("newname"), newname}});
    try {
        const QString target = MakeThemeFolder(newname);
        if (target.isEmpty())
            return;
        if (!IsSafeThemeName(CopyFrom)) {
            TraceLog::Instance().Note(QStringLiteral("Refused theme name: ") + CopyFrom);
            return;
        }
        // All names are collected before the first copy, so the search is over before any file is
        // written. The first FindFile call takes the pattern, later ones pass an empty string to
        // go on with the same state, and an empty name ends the loop.
        const QString source = CommonProcs::JoinPath(CustomTemplatesPath(), CopyFrom);
        QStringList names;
        int attributes = 0;
        CommonProcs::FindState state;
        for (QString name = CommonProcs::FindFile(CommonProcs::JoinPath(source, QStringLiteral("*.*")), state, &attributes);
             !name.isEmpty(); name = CommonProcs::FindFile(QString(), state, &attributes)) {
            // Sub-folders of a theme folder are not part of the theme.
            if ((attributes & CommonProcs::AttrFolder) == 0 && !IsCopyLockFile(name))
                names.append(name);
        }
        for (const QString& name : names)
            modSerpcompass::FileCopy(CommonProcs::JoinPath(source, name), CommonProcs::JoinPath(target, name), true);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void CReportsTemplateMgr::CopyStandardTheme(qint32 CopyFrom, const QString& newname)
{
    TraceScope trace(Module, QStringLiteral("Sub CopyStandardTheme"),
                     {{QStringLiteral("CopyFrom"), QString::number(CopyFrom)}, {QStringLiteral("newname"), newname}});
    try {
        const QString target = MakeThemeFolder(newname);
        if (target.isEmpty())
            return;
        // An unknown id copies nothing: there is no fallback theme here, unlike in
        // CopyDependencyFiles.
        const std::shared_ptr<CXmlDOMNode> theme = ThemeElement(CopyFrom);
        if (!theme)
            return;
        // The index lists files at three places: the pages, the files each page needs, and the
        // files the whole theme needs. A file listed more than once is simply written again, since
        // SaveResourceToDisk first removes what is there.
        const CXmlDOMNodes files = theme->SelectNodes(QStringLiteral("templatefile"));
        for (const auto& file : files) {
            SaveResourceToDisk(*file, target);
            const CXmlDOMNodes dependencies = file->SelectNodes(QStringLiteral("dependencies/dependency"));
            for (const auto& dependency : dependencies)
                SaveResourceToDisk(*dependency, target);
        }
        const CXmlDOMNodes dependencies = theme->SelectNodes(QStringLiteral("dependencies/dependency"));
        for (const auto& dependency : dependencies)
            SaveResourceToDisk(*dependency, target);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

// Puts the files that a report page needs, but not the pages themselves, into sPath. For a custom
// theme these are all files of its folder except the .htm ones, and vTemplate plays no part. For a
// built-in theme they are the dependencies of the theme and then those of the one template.
void CReportsTemplateMgr::CopyDependencyFiles(const QString& sPath, const QVariant& theme, const QVariant& vTemplate)
{
    TraceScope trace(Module, QStringLiteral("Sub CopyDependencyFiles"),
                     {{QStringLiteral("sPath"), sPath},
                      {QStringLiteral("theme"), theme.toString()},
                      {QStringLiteral("vTemplate"), vTemplate.toString()}});
    try {
        const QVariant used = EffectiveTheme(theme);
        if (!ReadsAsNumber(used)) {
            const QString themeName = used.toString();
            if (!IsSafeThemeName(themeName)) {
                TraceLog::Instance().Note(QStringLiteral("Refused theme name: ") + themeName);
                return;
            }
            const QString source = CommonProcs::JoinPath(CustomTemplatesPath(), themeName);
            QStringList names;
            int attributes = 0;
            CommonProcs::FindState state;
            for (QString name = CommonProcs::FindFile(CommonProcs::JoinPath(source, QStringLiteral("*.*")), state, &attributes);
                 !name.isEmpty(); name = CommonProcs::FindFile(QString(), state, &attributes)) {
                if ((attributes & CommonProcs::AttrFolder) != 0 || IsCopyLockFile(name))
                    continue;
                // Compares the last four characters only: "Trend.HTM" is left out, while
                // "notes.html" ends in "html" and is copied.
                if (name.right(4).compare(QLatin1String(".htm"), Qt::CaseInsensitive) == 0)
                    continue;
                names.append(name);
            }
            for (const QString& name : names)
                modSerpcompass::FileCopy(CommonProcs::JoinPath(source, name), CommonProcs::JoinPath(sPath, name), true);
            return;
        }

        // Rounds as ResourceIdOf does, so "4.2" means theme 4.
        const qint32 themeId = static_cast<qint32>(std::nearbyint(used.toString().trimmed().toDouble()));
        // A theme id the index does not know gets its pages from the Standard
        // theme, and so its style sheet too.
        std::shared_ptr<CXmlDOMNode> themeElement = ThemeElement(themeId);
        if (!themeElement)
            themeElement = ThemeElement(FallbackThemeId);
        if (!themeElement)
            return;
        const CXmlDOMNodes dependencies = themeElement->SelectNodes(QStringLiteral("dependencies/dependency"));
        for (const auto& dependency : dependencies)
            SaveResourceToDisk(*dependency, sPath);
        quint16 templateId = 0;
        // A template that names no resource id, such as a file path, adds nothing to the files of
        // the theme.
        if (vTemplate.isValid() && !vTemplate.isNull() && ResourceIdOf(vTemplate, templateId)) {
            // The page is looked up inside the chosen theme, which may be the fallback one. For id
            // 120 the query asks for a templatefile whose resourceid is "120".
            const CXmlDOMNodes templateDependencies = themeElement->SelectNodes(
                QStringLiteral("templatefile[@resourceid=\"%1\"]/dependencies/dependency").arg(templateId));
            for (const auto& dependency : templateDependencies)
                SaveResourceToDisk(*dependency, sPath);
        }
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

// Writes one resource named by an index element into the folder. A refused name or an absent
// resource is traced and skipped, so the caller's loop goes on; a failed write throws and ends it.
void CReportsTemplateMgr::SaveResourceToDisk(const CXmlDOMNode& element, const QString& Path)
{
    TraceScope trace(Module, QStringLiteral("Sub SaveResourceToDisk"), {{QStringLiteral("Path"), Path}});
    const QString name = Attribute(element, QStringLiteral("name"));
    const QString type = Attribute(element, QStringLiteral("resourcetype"));
    bool ok = false;
    const qint32 id = Attribute(element, QStringLiteral("resourceid")).trimmed().toInt(&ok);
    // A name from the theme index never reaches outside the target folder.
    if (!IsSafeFileName(name)) {
        trace.Error(75, QStringLiteral("Path/File access error: ") + name);
        return;
    }
    const QString target = CommonProcs::JoinPath(Path, name);
    // exists follows links and is false for a link whose target is gone, hence the separate test.
    // Removing the link first keeps the write from going through it to a file elsewhere.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        CommonModule::DeleteFile(target, false);
    // A missing or non-numeric resourceid leaves ok false and is handled like an absent resource.
    if (!ok || !Resources().HasResource(id, type)) {
        // A resource the library lacks is left out; the rest of the theme is written.
        trace.Error(326, QStringLiteral("Resource with identifier '%1' of type '%2' not found").arg(id).arg(type));
        return;
    }
    const QByteArray bytes = Resources().LoadResData(id, type);
    if (!FileSaver::Save(target, bytes))
        throw AppError(AppError::FileError, QStringLiteral("Error opening %1.").arg(target), Module);
}

std::shared_ptr<CXmlDOMDocument> CReportsTemplateMgr::TemplateXmlDOM()
{
    // Parsed on first use and shared by later calls. The member is set only after loading, so if
    // loading throws, the next call tries again.
    if (!m_themeIndex) {
        auto index = std::make_shared<CXmlDOMDocument>();
        index->LoadXML(Resources().LoadResString(ThemeIndexResourceId, QStringLiteral("XML")));
        m_themeIndex = index;
    }
    return m_themeIndex;
}

std::shared_ptr<CXmlDOMNode> CReportsTemplateMgr::ThemeElement(qint32 themeId)
{
    const std::shared_ptr<CXmlDOMNode> root = TemplateXmlDOM()->DocumentElement();
    if (!root)
        return nullptr;
    // Null when the index has no root or no style with that id, so each caller must test the
    // result.
    return root->SelectSingleNode(QStringLiteral("templatestyle[@themeid=\"%1\"]").arg(themeId));
}

QList<CReportsTemplateMgr::BuiltInTheme> CReportsTemplateMgr::BuiltInThemes()
{
    QList<BuiltInTheme> themes;
    const std::shared_ptr<CXmlDOMNode> root = TemplateXmlDOM()->DocumentElement();
    if (!root)
        return themes;
    const CXmlDOMNodes styles = root->SelectNodes(QStringLiteral("templatestyle"));
    for (const auto& style : styles) {
        bool ok = false;
        const qint32 id = Attribute(*style, QStringLiteral("themeid")).toInt(&ok);
        // A style whose themeid is missing or no integer cannot be looked up by number and is left
        // out. The others keep the order of the index.
        if (ok)
            themes.append({id, Attribute(*style, QStringLiteral("name"))});
    }
    return themes;
}

// Goes from report number to file name to the resource id of that page: report 8 looks for the
// templatefile named "trend.htm" in the theme. The result 0 means there is none, be it an unknown
// report, an unknown theme, a page the theme lacks or an unreadable id. No other theme is tried.
qint32 CReportsTemplateMgr::BuiltInTemplateId(qint32 themeId, qint32 reportNumber)
{
    const QString fileName = TemplateFileName(reportNumber);
    const std::shared_ptr<CXmlDOMNode> theme = ThemeElement(themeId);
    if (fileName.isEmpty() || !theme)
        return 0;
    const std::shared_ptr<CXmlDOMNode> file =
        theme->SelectSingleNode(QStringLiteral("templatefile[@name=\"%1\"]").arg(fileName));
    return file ? Attribute(*file, QStringLiteral("resourceid")).toInt() : 0;
}
