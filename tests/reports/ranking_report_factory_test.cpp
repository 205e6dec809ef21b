#include "reports/ranking_report_factory.h"

#include <gtest/gtest.h>

namespace {

TEST(RankingReportFactory, MakesTheWritersThatExistAndNoOthers)
{
    RankingReportFactory factory;
    const ReportWriterKind ranking[] = {ReportWriterKind::Summary,        ReportWriterKind::Detail,
                                        ReportWriterKind::EngineSummary, ReportWriterKind::KeywordSummary,
                                        ReportWriterKind::PageAndKeyword, ReportWriterKind::Alert,
                                        ReportWriterKind::Competitive, ReportWriterKind::Menu,
                                        ReportWriterKind::UrlVerification, ReportWriterKind::Log};
    for (ReportWriterKind kind : ranking)
        EXPECT_NE(factory.CreateWriter(kind), nullptr) << ReportWriterClassName(kind).toStdString();
    const ReportWriterKind others[] = {ReportWriterKind::BackLinks, ReportWriterKind::Trend};
    for (ReportWriterKind kind : others)
        EXPECT_EQ(factory.CreateWriter(kind), nullptr) << ReportWriterClassName(kind).toStdString();
}

} // namespace
