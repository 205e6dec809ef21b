#pragma once

#include "platform/file_stamp.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>

class CReportsTemplateDOMDocument;
class CXmlDOMDocument;
class CXmlDOMNode;
class TemplateResources;

// The one object through which every report template is loaded and through
// which report themes are created and copied. The program has one, handed out
// by GlobalModule::GetTemplateManager().
//
// A theme is a complete set of report templates with the files they use (style
// sheets, images, scripts: the dependency files). Built-in themes are resources
// of the per-language template library (TemplateResources: data/templates/<language
// id>/), listed by its theme index (XML resource 10000):
//   <templatestyles>
//     <templatestyle themeid="2" name="Standard">
//       <templatefile name="menu.htm" resourceid="101" resourcetype="HTML">
//         <dependencies><dependency name="..." resourceid="..." resourcetype="..."/></dependencies>
//       </templatefile> ...
//       <dependencies><dependency name="report.css" resourceid="201" resourcetype="CSS"/> ...</dependencies>
//     </templatestyle> ...
//   </templatestyles>
// Custom themes are folders under CustomTemplatesPath() (the user data
// folder's "Templates"), named by the theme's name, holding the template files
// under the names of TemplateFileName and their dependency files.
//
// Theme names and file names taken from a mission, the user or the theme index
// never reach outside their folders: a name holding a separator, ".." or
// another unsafe form is refused (IsSafeThemeName, IsSafeFileName).
class CReportsTemplateMgr {
public:
    // The number of template files in a theme (report numbers 0 to 13).
    static constexpr qint32 TemplateCount = 14;
    // The resource id of the theme index (type "XML").
    static constexpr qint32 ThemeIndexResourceId = 10000;
    // The built-in theme ("Standard") whose templates stand in for those a
    // theme lacks.
    static constexpr qint32 FallbackThemeId = 3;

    struct BuiltInTheme {
        qint32 ThemeId = 0;
        QString Name;
    };

    CReportsTemplateMgr() = default;
    virtual ~CReportsTemplateMgr();
    CReportsTemplateMgr(const CReportsTemplateMgr&) = delete;
    CReportsTemplateMgr& operator=(const CReportsTemplateMgr&) = delete;

    // A new document holding the parsed template, or nullptr when anything
    // fails (reported to the trace service). vTemplate is a number or numeric
    // text (the resource id of a built-in template, type "HTML") or a file path
    // (a custom template, read with GlobalModule::ReadTextFile; a missing or
    // empty file gives a document with one empty text node).
    // The parsed template of each file is kept while the file stays as it was
    // (its path and FileStamp: size, modification and status change times,
    // device and inode); each call
    // gives its own copy of it, to change as the report needs.
    std::unique_ptr<CReportsTemplateDOMDocument> LoadTemplate(const QVariant& vTemplate);
    // How many times LoadTemplate parsed a template text (tests).
    int ParseCount() const;

    // The user data folder joined with "Templates"; computed once.
    QString CustomTemplatesPath();

    // Makes the custom theme newname as a copy of CopyFrom: a built-in theme
    // when CopyFrom holds a 32-bit integer, otherwise the custom theme of that
    // name (numeric text included).
    void CreateNewTheme(const QVariant& CopyFrom, const QString& newname);
    // Makes the custom theme newname from built-in theme CopyFrom: every
    // template file with its own dependencies, then the theme's dependencies.
    // Files of the same names are replaced, others left.
    void CopyStandardTheme(qint32 CopyFrom, const QString& newname);
    // Writes the dependency files of the theme into sPath: for a custom theme
    // (a theme that does not read as a number) every file of its folder except
    // the ".htm" files; for a built-in theme its own dependencies and, when
    // vTemplate (a resource id) is given, that template's dependencies.
    void CopyDependencyFiles(const QString& sPath, const QVariant& theme,
                             const QVariant& vTemplate = QVariant());

    // ---- our own helpers for the report settings and the theme commands ----

    // The built-in themes of the theme index, in index order.
    QList<BuiltInTheme> BuiltInThemes();
    // The resource id of a built-in theme's template for report number n (0 to
    // 13); 0 when the theme has none.
    qint32 BuiltInTemplateId(qint32 themeId, qint32 reportNumber);
    // The full path of report number n's template in the custom theme, or ""
    // for an unsafe theme name or a report number out of range.
    QString CustomTemplateFile(const QString& theme, qint32 reportNumber);
    // The template file name of report number n ("menu.htm" ... "submittermenu.htm"),
    // "" out of range.
    static QString TemplateFileName(qint32 reportNumber);
    // A theme name that stays inside the custom templates folder: not empty,
    // not "." or "..", no "/" or "\", no ":", no control character, not
    // starting or ending with a blank, at most 100 characters.
    static bool IsSafeThemeName(const QString& name);
    // A plain file name (the same rules as a theme name, at most 255 characters).
    static bool IsSafeFileName(const QString& name);
    // True when the value reads as a number (a number, or numeric text).
    static bool ReadsAsNumber(const QVariant& value);
    // The theme a new mission takes: Application/TemplateTheme of the settings
    // file, "4" when it is unset or empty.
    static QString NewMissionTheme();
    // The theme a mission's stored value stands for: the value itself, or the
    // theme of a new mission for an empty or unset value. The report settings
    // show it, the mission stores it and the reports are written with it.
    static QVariant EffectiveTheme(const QVariant& stored);

    // The template library in use: the program's (GlobalModule::GetTemplateResources)
    // unless a test set another one.
    TemplateResources& Resources();
    // Uses that library instead of the program's (nullptr: the program's again),
    // forgetting the parsed theme index and the custom templates path (tests).
    void SetResources(TemplateResources* resources);

private:
    void CopyCustomTheme(const QString& CopyFrom, const QString& newname);
    // Writes the resource that a templatefile or dependency element describes into Path.
    void SaveResourceToDisk(const CXmlDOMNode& element, const QString& Path);
    // The theme index, parsed once.
    std::shared_ptr<CXmlDOMDocument> TemplateXmlDOM();
    // The templatestyle element of a theme id, or nullptr.
    std::shared_ptr<CXmlDOMNode> ThemeElement(qint32 themeId);
    // Makes the custom theme folder of newname; "" when the name is unsafe or
    // the folder cannot be made.
    QString MakeThemeFolder(const QString& newname);

    // A parsed template file, as it was when read.
    struct KeptTemplate {
        FileStamp file;
        std::shared_ptr<const CReportsTemplateDOMDocument> document;
    };
    // The document of a template file, parsed when not kept or changed since.
    // read gives the file's text.
    std::unique_ptr<CReportsTemplateDOMDocument> KeptOrParsed(const QString& path, const std::function<QString()>& read);
    static constexpr qsizetype MaxKeptTemplates = 64;

    QString m_customTemplatesPath;
    TemplateResources* m_resources = nullptr;
    std::shared_ptr<CXmlDOMDocument> m_themeIndex;
    mutable std::mutex m_keptMutex;
    QHash<QString, KeptTemplate> m_kept; // by file path
    int m_parseCount = 0;
};
