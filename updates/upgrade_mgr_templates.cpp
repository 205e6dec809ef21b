#include "updates/upgrade_mgr.h"

#include "core/hash_md5.h"
#include "platform/app_error.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "reports/report_resources.h"
#include "reports/reports_template_mgr.h"
#include "services/text_files.h"
#include "services/version_specific_info.h"
#include "updates/upgrade_mgr_private.h"

#include <QDir>
#include <QFileInfo>

using namespace UpgradeMgrPrivate;

namespace {

const QString Module = QStringLiteral("CUpgradeMgr");

// The earlier version's own header and footer: one that is still exactly
// these was never changed by its user and is not carried over.
const char* const DefaultHeader =
    "<CENTER>{Logo}</CENTER>\r\n<H2>{ReportTitle}</H2>\r\n<FONT SIZE=\"-1\"><CENTER>Report created {ReportDate} by "
    "{ReportCreator}.<BR></CENTER></FONT>\r\n{EngineJumpLinks}";
const char* const DefaultFooter =
    "<HR>\r\n{MenuLink}{BackToTopLink}{FaqLink}{SCOEmailLink}\r\n{CopyrightNotice}\r\n{SCOCompanyAddress} "
    "{SCOCompanyPhone}";

QString ReporterSetting(const char* key, const char* defaultValue)
{
    return CommonProcs::ReadSetting(SettingsIni(), QStringLiteral("Reporter"), QString::fromLatin1(key),
                                    QString::fromLatin1(defaultValue));
}

QString Lines(std::initializer_list<const char*> lines)
{
    QStringList parts;
    for (const char* line : lines)
        parts << QString::fromUtf8(line);
    return parts.join(QStringLiteral("\r\n"));
}

} // namespace

QString CUpgradeMgr::UpgradeTemplateMacros(const QString& text)
{
    const QString condFalse = QStringLiteral("<!--TemplateBeginIf condition=\"SuppressMentionOfSerpcompass\" value=\"False\"-->");
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("<META NAME=\"GENERATOR\" Content=\"{SCOProgramName} version {SCOVersion}\">"),
         condFalse + QStringLiteral("<meta NAME=\"GENERATOR\" Content=\"<!--TemplateReplace name='SCOProgramName' --> version "
                                    "<!--TemplateReplace name='SCOVersion' -->\">") +
             QStringLiteral("<!--TemplateEndIf-->")},
        {QStringLiteral("by <A HREF=\"{SCOWebSite}\">{SCOProgramName} {SCOEdition}</A> version {SCOVersion}"),
         Lines({"", "<!--TemplateBeginIf condition=\"SuppressMentionOfSerpcompass\" value=\"False\"-->",
                "by <a HREF=\"<!--TemplateReplace name='SCOWebSite' -->\"><!--TemplateReplace name=\"SCOProgramName\" -->",
                "<!--TemplateReplace name=\"SCOEdition\" --></a> version <!--TemplateReplace name=\"SCOVersion\" -->",
                "<!--TemplateEndIf-->"})},
        {QStringLiteral("{EngineJumpLinks}"),
         Lines({"<!--TemplateBeginExists condition=\"EngineKeywordJumpList\" exists=\"True\" -->",
                "<table BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\"><tr>",
                "<td BGCOLOR=\"#FFDD00\"><b>Jump to Keywords for:</b></td>", "</tr>", "<tr>",
                "<td><b><!--TemplateBeginRepeat name=\"EngineKeywordJumpList\" --><a HREF=\"<!--TemplateReplace "
                "name='EngineKeywordBookmark' -->\">[<!--TemplateReplace name=\"EngineName\" -->] </a><!--TemplateEndRepeat "
                "--></b></td></tr>",
                "</table>", "<br>", "<!--TemplateEndExists -->"})},
        {QStringLiteral("<FONT SIZE=\"-1\"><CENTER>Report created {ReportDate} by {ReportCreator}.<BR>"),
         Lines({"<!--TemplateBeginIf condition=\"ShowCompanyName\" value=\"True\"-->",
                "<font SIZE=\"-1\"><center>Report created <!--TemplateReplace name=\"ReportDate\" --> by <!--TemplateReplace "
                "name=\"CompanyLink\"-->.</center></font>",
                "<!--TemplateElse-->", "<!--TemplateBeginIf condition=\"SuppressMentionOfSerpcompass\" value=\"True\"-->",
                "<font SIZE=\"-1\">", "<center>Report created <!--TemplateReplace name=\"ReportDate\" -->.</center>", "</font>",
                "<!--TemplateElse-->", "<font SIZE=\"-1\">", "<center>Report created <!--TemplateReplace name=\"ReportDate\" -->",
                "by <!--TemplateReplace name=\"SCOProgramName\" --> <!--TemplateReplace name=\"SCOEdition\" --> , Version "
                "<!--TemplateReplace name=\"SCOVersion\" -->.",
                "</center>", "</font>", "<!--TemplateEndIf-->", "<!--TemplateEndIf-->"})},
        {QStringLiteral("<!-- BEGIN UPDATE INFO -->"),
         Lines({"<!--TemplateBeginIf condition=\"SuppressMentionOfSerpcompass\" value=\"False\" -->",
                "<!--TemplateBeginIf condition=\"SCOUpdateDownloaded\" value=\"True\"-->"})},
        {QStringLiteral("<!-- END UPDATE INFO -->"), Lines({" <!--TemplateEndIf-->", "<!--TemplateEndIf -->"})},
        {QStringLiteral("<!-- BEGIN COMPANY LOGO -->"), QStringLiteral("<!--TemplateBeginIf condition=\"ShowCompanyLogo\" value=\"True\"-->")},
        {QStringLiteral("<!-- END COMPANY LOGO -->"), QStringLiteral("<!--TemplateEndIf-->")},
        {QStringLiteral("{SCOProgramName}"),
         QStringLiteral("<!--TemplateBeginIf condition='SuppressMentionOfSerpcompass' value='False'-->"
                        "<!--TemplateReplace name='SCOProgramName' --> <!--TemplateEndIf-->")},
        {QStringLiteral("{ReportName}"), QStringLiteral("<!--TemplateReplace name='ReportName' -->")},
        {QStringLiteral("{SCOVersion}"), QStringLiteral("<!--TemplateReplace name='SCOVersion' -->")},
        {QStringLiteral("{Logo}"), QStringLiteral("<!--TemplateReplace name='CompanyLogo'-->")},
        {QStringLiteral("<A HREF=\"http://{CompanyWebSite}\">{CompanyName}</A>"), QStringLiteral("<!--TemplateReplace name=\"CompanyLink\"-->")},
        {QStringLiteral("{CompanyName}"), QStringLiteral("<!--TemplateReplace name=\"CompanyName\"-->")},
        {QStringLiteral("{CompanyWebSite}"), QStringLiteral("<!--TemplateReplace name='CompanyWebSite'-->")},
        {QStringLiteral("{ReportTitle}"), QStringLiteral("<!-- TemplateReplace name=\"ReportTitle\" -->")},
        {QStringLiteral("{ReportDate}"), QStringLiteral("<!--TemplateReplace name=\"ReportDate\" -->")},
        {QStringLiteral("{ReportTime}"), QStringLiteral("<!--TemplateReplace name=\"ReportTime\" -->")},
        {QStringLiteral("{SCOWebSite}"), QStringLiteral("<!--TemplateReplace name='SCOWebSite' -->")},
        {QStringLiteral("{SCOEdition}"), QStringLiteral("<!--TemplateReplace name=\"SCOEdition\" -->")},
        {QStringLiteral("{BackgroundColor}"), ReporterSetting("BackgroundColor", "FFFFFF")},
        {QStringLiteral("{AccentColor}"), ReporterSetting("AccentColor", "FFDD00")},
        {QStringLiteral("{BackToTopLink}"), QStringLiteral("&nbsp;&nbsp;<a HREF=\"#BACKTOTOP\">[Back To Top]</a>")},
        {QStringLiteral("{MenuLink}"), QStringLiteral("<a HREF=\"menu.htm\">[Back To Menu]</a>")},
        {QStringLiteral("{FaqLink}"),
         Lines({"<!--TemplateBeginIf condition=\"SuppressMentionOfSerpcompass\" value=\"False\" -->",
                "<!--TemplateBeginExists condition=\"FAQUrl\" exists=\"True\"-->",
                "&nbsp;<a HREF=\"<!--TemplateReplace name='FAQUrl'-->\">[Frequently Asked Questions]</a>",
                "<!--TemplateEndExists-->", "<!--TemplateEndIf-->"})},
        {QStringLiteral("{SCOEmailLink}"),
         Lines({"<!--TemplateBeginIf condition=\"SuppressMentionOfSerpcompass\" value=\"False\" -->",
                "<!--TemplateBeginExists condition=\"SupportEmail\" exists=\"True\"-->",
                "&nbsp;<a MAILTO=\"<!--TemplateReplace name='SupportEmail'-->\">[E-mail Support]</a>",
                "<!--TemplateEndExists-->", "<!--TemplateEndIf-->"})},
        {QStringLiteral("{ReportCreator}"),
         QStringLiteral("<!--TemplateReplace name=\"SCOProgramName\" --> <!--TemplateReplace name=\"SCOEdition\" --> , "
                        "Version <!--TemplateReplace name=\"SCOVersion\" -->")},
        {QStringLiteral("{CopyrightNotice}"),
         Lines({"<!--TemplateBeginIf condition=\"ShowCompanyName\" value=\"False\"-->",
                "<!--TemplateBeginIf condition=\"SuppressMentionOfSerpcompass\" value=\"False\"-->", "<font SIZE=\"-1\">",
                "<center>", "The <!--TemplateReplace name=\"SCOProgramName\" --> report <i>designs</i>",
                "are the work of its makers and may be used in the reports it creates.<br>", "</center>", "</font>",
                "<!--TemplateEndIf-->", "<!--TemplateEndIf-->"})},
        {QStringLiteral("{SCOCompanyAddress} {SCOCompanyPhone}"),
         Lines({"<!--TemplateBeginIf condition=\"ShowCompanyName\" value=\"False\"-->",
                "<!--TemplateBeginIf condition=\"SuppressMentionOfSerpcompass\" value=\"False\"-->", "<font SIZE=\"-1\">",
                "<center>", "<!--TemplateBeginIf condition=\"DealerVersion\" value=\"False\"-->",
                "<!--TemplateReplace name=\"SCOCompanyAddress\"--> <!--TemplateReplace name=\"SCOCompanyPhone\"-->",
                "<!--TemplateEndIf-->", "</center>", "</font>", "<!--TemplateEndIf-->", "<!--TemplateEndIf-->"})},
        {QStringLiteral("{SCOCompanyAddress}"), QStringLiteral("<!--TemplateReplace name=\"SCOCompanyAddress\"-->")},
        {QStringLiteral("{SCOCompanyPhone}"), QStringLiteral("<!--TemplateReplace name=\"SCOCompanyPhone\"-->")},
        {QStringLiteral("{SCOLogo}"),
         Lines({"<!--TemplateBeginIf condition=\"ShowCompanyName\" value=\"False\"-->",
                "<!--TemplateBeginIf condition=\"SuppressMentionOfSerpcompass\" value=\"False\"-->",
                "<!--TemplateBeginIf condition=\"DealerVersion\" value=\"False\"-->",
                "<center><a HREF=\"<!--TemplateReplace name='SCOWebSite'-->\"><img SRC=\"company.gif\" "
                "ALT=\"Tallyhawk\"></a></center><br>",
                "<!--TemplateElse-->", "<center><img SRC=\"company.gif\"></center><br>", "<!--TemplateEndIf-->",
                "<!--TemplateEndIf-->", "<!--TemplateEndIf-->"})},
        {QStringLiteral("{UpdateFileName}"), QStringLiteral("<!--TemplateReplace name=\"SCOUpdateFile\"-->")},
    };
    QString result = text;
    for (const auto& [old, replacement] : rows)
        result = ReplaceNoCase(result, old, replacement);
    return result;
}

void CUpgradeMgr::UpgradeSingleTemplate(const QString& sFile, const QString& header, const QString& footer)
{
    TraceScope trace(Module, QStringLiteral("Sub UpgradeSingleTemplate"));
    try {
        QString text = GlobalModule::ReadTextFile(sFile);
        auto section = [&text](const QString& begin, const QString& end, const QString& content) {
            const qsizetype at = text.indexOf(begin, 0, Qt::CaseInsensitive);
            if (at < 0)
                return;
            const qsizetype after = at + begin.size();
            const qsizetype stop = text.indexOf(end, after, Qt::CaseInsensitive);
            if (stop < 0)
                return;
            text = text.left(after) + QStringLiteral("\r\n") + content + QStringLiteral("\r\n") + text.mid(stop);
        };
        section(QStringLiteral("<!-- BEGIN REPORT HEADER -->"), QStringLiteral("<!--END REPORT HEADER-->"), header);
        section(QStringLiteral("<!-- BEGIN REPORT FOOTER -->"), QStringLiteral("<!-- END REPORT FOOTER -->"), footer);
        const QString builtIn = QStringLiteral("<!--TemplateReplaceAlternate name='ItemValue' oddvalue='#FFFFFF' evenvalue='#F0F0F0'-->");
        const QString users = QStringLiteral("<!--TemplateReplaceAlternate name='ItemValue' oddvalue='#%1' evenvalue='#%2'-->")
                                  .arg(ReporterSetting("HighlightColorA", "FFFFFF"), ReporterSetting("HighlightColorB", "F0F0F0"));
        text = ReplaceNoCase(text, builtIn, users);
        text = ReplaceNoCase(text, QStringLiteral("bgcolor=\"#FFDD00\""),
                             QStringLiteral("bgcolor=\"#%1\"").arg(ReporterSetting("AccentColor", "FFDD00")));
        GlobalModule::WriteTextFile(sFile, text);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}

void CUpgradeMgr::UpgradeReportTemplates()
{
    TraceScope trace(Module, QStringLiteral("Sub UpgradeReportTemplates"));
    try {
        ConfigStore user;
        user.Load(modVersionSpecificInfo::GetUserConfigFile());
        QString header = user.Get(QStringLiteral("TemplateHeaderUserDefined"), QString()).toString();
        QString footer = user.Get(QStringLiteral("TemplateFooterUserDefined"), QString()).toString();
        CHashMD5 md5;
        if (!header.isEmpty() && md5.DigestStrToHexStr(header) == md5.DigestStrToHexStr(QString::fromUtf8(DefaultHeader)))
            header.clear();
        if (!footer.isEmpty() && md5.DigestStrToHexStr(footer) == md5.DigestStrToHexStr(QString::fromUtf8(DefaultFooter)))
            footer.clear();
        if (header.isEmpty() && footer.isEmpty())
            return;
        CReportsTemplateMgr& templates = GlobalModule::GetTemplateManager();
        const QString base = QStringLiteral("Upgraded SCO2 Templates");
        QString name = base;
        for (int n = 1; QFileInfo::exists(CommonProcs::JoinPath(templates.CustomTemplatesPath(), name)); ++n)
            name = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        const QString folder = CommonProcs::JoinPath(templates.CustomTemplatesPath(), name);
        if (!CommonProcs::CreateFolders(folder))
            return;
        templates.CopyStandardTheme(2, name);
        if (!header.isEmpty())
            header = UpgradeTemplateMacros(header);
        if (!footer.isEmpty())
            footer = UpgradeTemplateMacros(footer);
        QStringList files;
        CommonProcs::ListFiles(folder, files, QStringLiteral("*.htm"));
        for (const QString& file : files)
            UpgradeSingleTemplate(file, header, footer);
    } catch (const AppError& error) {
        trace.ReportOrRethrow(error);
    }
}
