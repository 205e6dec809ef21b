#pragma once

#include "reports/ireport_writer.h"

#include <memory>

// The writers of the reports beside the ranking ones: each is made by the
// function of its own file, nullptr while the program has no writer of it
// (the driver then records the report as one it could not write).
std::unique_ptr<IReportWriter> CreateMenuReportWriter();            // reports_menu_report.cpp
std::unique_ptr<IReportWriter> CreateBackLinksReportWriter();       // reports_back_links_report.cpp
std::unique_ptr<IReportWriter> CreateCompetitiveReportWriter();     // reports_competitive_report.cpp
std::unique_ptr<IReportWriter> CreateTrendReportWriter();           // reports_trend_report.cpp
std::unique_ptr<IReportWriter> CreateUrlVerificationReportWriter(); // reports_url_verification_report.cpp
std::unique_ptr<IReportWriter> CreateLogReportWriter();             // reports_log_report.cpp
