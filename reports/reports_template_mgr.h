#pragma once

// The report-template manager of the report pipeline: loads report templates,
// keeps the custom templates and themes. The program has one, handed out by
// GlobalModule::GetTemplateManager(). It is made without arguments and does no
// work of its own when it is made; the report pipeline gives it its members.
class CReportsTemplateMgr {
public:
    CReportsTemplateMgr() = default;
    virtual ~CReportsTemplateMgr() = default;
    CReportsTemplateMgr(const CReportsTemplateMgr&) = delete;
    CReportsTemplateMgr& operator=(const CReportsTemplateMgr&) = delete;
};
