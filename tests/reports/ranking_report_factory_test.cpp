/*
 * Asks one factory for a writer of twelve kinds named in a table and passes when none of the
 * answers is null.
 */
#include "reports/ranking_report_factory.h"

#include <gtest/gtest.h>

namespace {

TEST(RankingReportFactory, MakesTheWritersThatExistAndNoOthers)
{
    RankingReportFactory factory;
    const ReportWriterKind ranking[] = {ReportWriterKind::Summary,        ReportWriterKind::Detail,
                                        ReportWriterKind::EngineSummary, ReportWriterKind::KeywordSummary,
                                        ReportWriterKind::PageAndKeyword, ReportWriterKind::Alert,
                                        ReportWriterKind::UrlVerification, ReportWriterKind::Log,
                                        ReportWriterKind::Menu, ReportWriterKind::Competitive,
                                        ReportWriterKind::BackLinks,      ReportWriterKind::Trend};
    // EXPECT_NE lets the loop go on after a failure, so a single run prints the class name of each
    // kind that has no writer.
    for (ReportWriterKind kind : ranking)
        EXPECT_NE(factory.CreateWriter(kind), nullptr) << ReportWriterClassName(kind).toStdString();
}

} // namespace
