#pragma once

#include <QString>
#include <QVariant>

// What the report pipeline and the report writers use of the report-settings
// control that sits on the Reporter mission window (ReportSettings). The
// control implements it; the defaults are those of a control with nothing
// chosen.
class IReportSettings {
public:
    virtual ~IReportSettings() = default;

    // The template of report type n (0 menu ... 13 submittermenu) in the chosen
    // theme: the resource id of a built-in template (a number) or the full path
    // of a custom theme's template file (a text).
    virtual QVariant ReportTemplate(qint32 reportType) const
    {
        (void)reportType;
        return {};
    }
    // The chosen theme: a built-in theme id (a number) or a custom theme's
    // folder name (a text).
    virtual QVariant TemplateTheme() const { return {}; }

    // A file path or a web address beginning "http://" or "https://".
    virtual QString CompanyLogo() const { return {}; }
    virtual QString CompanyName() const { return {}; }
    virtual QString CompanyWebsite() const { return {}; }
    // Reports leave out mention of the product.
    virtual bool SuppressMentionOfSerpcompass() const { return false; }
};
