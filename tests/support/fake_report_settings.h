#pragma once

#include "missions/ireport_settings.h"

#include <QHash>
#include <QString>
#include <QVariant>

// The report-settings control of a test: the values a test sets, and the
// report types it was asked for.
class FakeReportSettings : public IReportSettings {
public:
    QHash<qint32, QVariant> Templates; // report type -> template
    QVariant Theme;
    QString Logo;
    QString Name;
    QString Website;
    bool SuppressMention = false;
    mutable QList<qint32> AskedTemplates;

    QVariant ReportTemplate(qint32 reportType) const override
    {
        AskedTemplates.append(reportType);
        return Templates.value(reportType);
    }
    QVariant TemplateTheme() const override { return Theme; }
    QString CompanyLogo() const override { return Logo; }
    QString CompanyName() const override { return Name; }
    QString CompanyWebsite() const override { return Website; }
    bool SuppressMentionOfSerpcompass() const override { return SuppressMention; }
};
