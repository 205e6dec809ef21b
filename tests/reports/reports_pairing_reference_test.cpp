// The indexed pairing of this run's rows with the previous rows (by address,
// for the rows about one page) gives exactly what the plain scan over all
// previous rows gives: both are run on random runs and compared field by field.
#include "services/global_stores.h"
#include "engines/url_helpers.h"
#include "platform/config_store.h"
#include "platform/common_procs.h"
#include "services/mission_data.h"
#include "missions/report_file_names.h"
#include "reports/keyword_standings.h"
#include "reports/keyword_match_dictionary.h"
#include "reports/reports.h"
#include "reports/reports_keyword_match.h"
#include "reports/reports_keyword_matches.h"
#include "reports/reports_result.h"
#include "reports/reports_results.h"
#include "core/common_module.h"
#include "services/compat.h"
#include "tests/support/report_run_test.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Trims blanks and no other white space, which is narrower than QString::trimmed().
QString Trim(const QString& text)
{
    return CommonProcs::TrimChars(text, QStringLiteral(" "));
}

QString NormUrl(const QString& url)
{
    QString u = Trim(url);
    const qsizetype http = u.indexOf(QLatin1String("http://"), 0, Qt::CaseInsensitive);
    if (http >= 0)
        u = u.mid(http + 7);
    if (u.endsWith(QLatin1Char('/')))
        u.chop(1);
    return u;
}

// Must equal the program's wording character for character, since the finished row texts are
// compared.
QString NotInFirst(qint32 n)
{
    return QStringLiteral("Not&nbsp;in&nbsp;first&nbsp;%1.").arg(n);
}

// Copies the fields that the pairing reads or changes. Both pairings write into the previous rows,
// so each needs its own set; a field that the pairing starts to use has to be added here too.
void CopyRow(const CReportsResult& from, CReportsResult& to)
{
    to.SetEngine(from.Engine());
    to.SetKeyword(from.Keyword());
    to.SetUrl(from.Url());
    to.SetPosition(0, from.Position(0));
    to.SetPosition(1, from.Position(1));
    to.SetIsFromUserDomain(from.IsFromUserDomain());
    to.SetIsSponsoredListing(from.IsSponsoredListing());
    to.SetPagesFound(from.PagesFound());
    to.SetMatchesScanned(from.MatchesScanned());
    to.SetDetailLink(from.DetailLink());
    to.SetTag(from.Tag());
}

// ReferenceRows() is the slow and simple model of the pairing. If the rules of the pairing change
// on purpose, it has to change with them.
class PairingReferenceTest : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        Mission().PickedEngines = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        // Belongs to PickedEngines by index: B was formerly "OldB". The blank before the name is
        // there to show that it is trimmed before comparing.
        Mission().OldEngineName = {QString(), QStringLiteral(" OldB"), QString()};
        Mission().SearchMatches = 20;
        GlobalModule::EngineConfig().Set(QStringLiteral("EngineList@Opal400"), QStringLiteral("A,B,C"));
        m_form.DomainText = QStringLiteral("www.example.com, shop.example.com/x");
        m_form.NumKeywords = 3;
    }

    // Gives the former name of an engine, or an empty text. The engine is compared without
    // trimming, so " A" finds no picked engine here even though the pairing itself trims names.
    QString Alias(const QString& engine) const
    {
        const MissionDataType& m = GlobalModule::Missions().at(0);
        for (qsizetype i = 0; i < m.PickedEngines.size(); ++i) {
            if (m.PickedEngines.at(i) == engine)
                return Trim(m.OldEngineName.value(i));
        }
        return {};
    }

    // The result rows as the plain scan makes them.
    std::shared_ptr<CReportsResults> ReferenceRows(CReports& reports, const KeywordMatchDictionary& matches,
                                                  CReportsResults& previous)
    {
        const qint32 n = Mission().SearchMatches;
        // Step 1, with plain look-ups.
        QList<std::shared_ptr<CReportsKeywordMatch>> items;
        // Runs parallel to "items": each insertion and removal has to be done in both lists. An
        // empty key marks an item that can't be looked up.
        QList<QString> keys;
        // Finds the first item with this key, ignoring case, or gives -1. The -1 is written as
        // qsizetype because all returns of a lambda must have the same type.
        auto find = [&](const QString& key) {
            for (qsizetype i = 0; i < keys.size(); ++i) {
                if (!keys.at(i).isEmpty() && CommonModule::ToUpperCase(keys.at(i)) == CommonModule::ToUpperCase(key))
                    return i;
            }
            return qsizetype(-1);
        };
        for (const auto& m : matches.Items()) {
            // The zero character between the parts keeps different pairs apart, as "A" with "Bk"
            // and "AB" with "k" would otherwise give the same key.
            const QString rowKey = m->Engine() + QChar(0) + m->Keyword();
            const QString bogus = QStringLiteral("Bogus") + QChar(0) + rowKey;
            // The first match of an engine and keyword puts a stand-by row before it, in case no
            // listing of the user follows. It counts as the user's, so it can be paired with a
            // previous row.
            if (find(rowKey) < 0 && find(bogus) < 0) {
                auto p = std::make_shared<CReportsKeywordMatch>();
                p->SetDetailLink(m->DetailLink());
                p->SetEngine(m->Engine());
                p->SetKeyword(m->Keyword());
                p->SetMatchesScanned(m->MatchesScanned());
                p->SetUrl(m->Url());
                p->SetStatusCode(QStringLiteral("YES"));
                p->SetIsFromUserDomain(true);
                p->SetPage(10);
                items << p;
                keys << bogus;
            }
            // Looked up again because the block above may just have added the row; -1 means that a
            // listing of the user has already removed it.
            const qsizetype at = find(bogus);
            if ((m->IsFromUserDomain() || m->IsFromCompetitorDomain()) && at >= 0) {
                // A listing of the user removes the stand-by row. A competitor's listing marks it
                // instead: -2 for a normal one and -4 for a sponsored one. A -2 can still become
                // -4, but a -4 stays.
                if (m->IsFromUserDomain()) {
                    items.removeAt(at);
                    keys.removeAt(at);
                } else if (items.at(at)->Position() == 0) {
                    items.at(at)->SetPosition(m->IsSponsoredListing() ? -4 : -2);
                } else if (items.at(at)->Position() == -2 && m->IsSponsoredListing()) {
                    items.at(at)->SetPosition(-4);
                }
            }
            items << m;
            // Just the first normal listing of the user takes the key. After a sponsored one the
            // stand-by row is gone but the key is still free, so the next match of the same pair
            // adds a new stand-by row.
            keys << ((find(rowKey) < 0 && m->IsFromUserDomain() && !m->IsSponsoredListing()) ? rowKey : QString());
        }
        // Steps 2 and 3, scanning every previous row for each item.
        auto rows = std::make_shared<CReportsResults>();
        for (const auto& item : items) {
            const CReportsKeywordMatch& m = *item;
            const QString alias = Alias(m.Engine());
            // "NA" stays where no previous row is paired.
            QString last[2] = {QStringLiteral("NA"), QStringLiteral("NA")};
            bool notIn[2] = {false, false};
            qint32 previousIndex = -1;
            qint32 ordinal = 0;
            for (const auto& row : previous) {
                // Not const, because the scan changes the previous rows and later items see those
                // changes. The order of the items is therefore part of the result.
                CReportsResult& p = *row;
                // The user flag is compared before it is worked out anew below, so a row that one
                // item has visited may pass or fail this test differently for the next. Rows with
                // -2 or lower are left out.
                if (MissionModule::GetDomainRootOnly(m.Url()) != MissionModule::GetDomainRootOnly(p.Url()) ||
                    m.IsFromUserDomain() != p.IsFromUserDomain() || p.Position(0) < -1)
                    continue;
                // Counts the rows that passed the filter, not the position in the whole list.
                ++ordinal;
                // Reset for each candidate, so without a pairing the value that remains is that of
                // the last candidate looked at.
                previousIndex = -1;
                const QString pNorm = NormUrl(p.Url());
                p.SetIsFromUserDomain(reports.IsUserDomainUrl(pNorm));
                const QString mNorm = NormUrl(m.Url());
                if (Trim(p.Keyword()) == Trim(m.Keyword()) &&
                    (Trim(p.Engine()) == Trim(m.Engine()) || Trim(p.Engine()) == alias)) {
                    previousIndex = ordinal;
                    // Done as soon as keyword and engine agree, even if the row is then not
                    // paired.
                    p.SetDetailLink(m.DetailLink());
                }
                // A row with a tag has been used. The addresses needn't agree when either side
                // found no pages, as there is then nothing to compare.
                if (p.Tag() == 0 && previousIndex > 0 && p.IsSponsoredListing() == m.IsSponsoredListing() &&
                    (URLModule::StripWWW(pNorm) == URLModule::StripWWW(mNorm) || !p.PagesFound() || !m.PagesFound())) {
                    // The row is used up just when both sides have a real position; otherwise a
                    // later item may pair with it again.
                    if (p.PagesFound() && m.Position() > 0)
                        p.SetTag(1);
                    // A row without the second position takes over the first, so 7 and 0 become 7
                    // and 7. This has to come before the two values are read below.
                    if (p.Position(1) == 0 && !p.IsSponsoredListing())
                        p.SetPosition(1, p.Position(0));
                    last[0] = p.PagesFound() ? QString::number(p.Position(0)) : QStringLiteral("0");
                    last[1] = p.PagesFound() ? QString::number(p.Position(1)) : QStringLiteral("0");
                    break;
                }
            }
            // A match that doesn't know its count uses the mission's 20; one with 30 gives "Not in
            // first 30."
            const qint32 scanned = m.MatchesScanned() > 0 ? m.MatchesScanned() : n;
            for (int i = 0; i < 2; ++i) {
                // Covers both a row without pages and a stored position of 0.
                if (Trim(last[i]) == QLatin1String("0")) {
                    last[i] = NotInFirst(scanned);
                    notIn[i] = true;
                } else if (Trim(last[i]) == QLatin1String("-1")) {
                    last[i] = KeywordStandingTexts::NotMeasuredText();
                }
            }
            const auto row = rows->Add();
            row->SetEngine(m.Engine());
            row->SetKeyword(m.Keyword());
            row->SetUrl(m.PagesFound() ? m.Url() : QStringLiteral("No pages found."));
            row->SetPosition(0, m.Position());
            // "Not measured" holds for both positions, whatever the second one says.
            row->SetPosition(1, m.Position() == -1 ? qint16(-1) : m.PositionExcludingSponsored());
            row->SetLastPosition(0, last[0]);
            row->SetLastPosition(1, last[1]);
            // The wording comes from the tested class itself. What the reference checks here is
            // the input: the index, the flag and the previous position.
            row->SetChange(0, CReports::GetChangeText(m.Position(), n, previousIndex, notIn[0], last[0]));
            row->SetChange(1, CReports::GetChangeText(m.PositionExcludingSponsored(), n, previousIndex, notIn[1], last[1]));
            row->SetIsFromUserDomain(m.IsFromUserDomain());
            row->SetIsSponsoredListing(m.IsSponsoredListing());
            row->SetPagesFound(m.PagesFound());
            row->SetMatchesScanned(static_cast<qint16>(n));
            row->SetDetailLink(m.DetailLink());
        }
        return rows;
    }
};

TEST_F(PairingReferenceTest, IndexedPairingEqualsThePlainScan)
{
    // " A" and, below, "A " and " k1" differ from their plain forms by a blank, so they test where
    // names are trimmed and where they are not.
    const QStringList engines = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral(" A")};
    const QStringList previousEngines = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                         QStringLiteral("OldB"), QStringLiteral("A ")};
    const QStringList keywords = {QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3"), QStringLiteral(" k1")};
    const QStringList urls = {QStringLiteral("www.example.com/a"), QStringLiteral("example.com/a"),
                              QStringLiteral("www.example.com/"), QStringLiteral("http://www.example.com/b/"),
                              QStringLiteral("shop.example.com/x"), QStringLiteral("other.test/1"),
                              QStringLiteral("www.other.test/2"), QString(), QStringLiteral("No pages found."),
                              QStringLiteral("www.evil.net/r?u=http://www.example.com/z"),
                              QStringLiteral("WWW.EXAMPLE.COM/A")};

    // Each seed gives the same run every time, so the seed in a failure message is enough to
    // repeat it.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator random(seed);
        auto pick = [&](const QStringList& list) { return list.at(random.bounded(int(list.size()))); };
        Mission().ConciseTopPageOnly = random.bounded(3) == 0 ? 1 : 0;
        Mission().IncludeSponsoredOption = random.bounded(3);

        auto matches = std::make_shared<CReportsKeywordMatches>();
        const int matchCount = 20 + random.bounded(200);
        for (int i = 0; i < matchCount; ++i) {
            auto m = std::make_shared<CReportsKeywordMatch>();
            m->SetParent(matches.get());
            m->SetEngine(pick(engines));
            m->SetKeyword(pick(keywords));
            m->SetUrl(pick(urls));
            // The upper bound is not included: -1 to 22, which covers "not measured", "not found"
            // and places beyond the mission's 20.
            m->SetPosition(static_cast<qint16>(random.bounded(-1, 23)));
            m->SetPositionExcludingSponsored(static_cast<qint16>(random.bounded(0, 23)));
            m->SetIsFromUserDomain(random.bounded(2) == 0);
            // A match is never the user's and a competitor's at once.
            m->SetIsFromCompetitorDomain(!m->IsFromUserDomain() && random.bounded(3) == 0);
            m->SetIsSponsoredListing(random.bounded(4) == 0);
            m->SetPagesFound(random.bounded(5) != 0);
            // 0 makes the pairing fall back on the mission's number.
            m->SetMatchesScanned(static_cast<qint16>(QList<int>{0, 20, 30}.at(random.bounded(3))));
            m->SetDetailLink(QStringLiteral("D-") + m->Engine() + m->Keyword());
            matches->Add(m);
        }
        CReportsResults previousA;
        CReportsResults previousB;
        // May be 0, so a run without previous rows can occur as well.
        const int previousCount = random.bounded(250);
        for (int i = 0; i < previousCount; ++i) {
            const auto p = previousA.Add();
            p->SetEngine(pick(previousEngines));
            p->SetKeyword(pick(keywords));
            p->SetUrl(pick(urls));
            // From -2 to 25; the rows with -2 are those that the filter has to leave out.
            p->SetPosition(0, static_cast<qint16>(random.bounded(-2, 26)));
            // 0 is drawn more often than by chance, because it triggers the step that takes over
            // the first position.
            p->SetPosition(1, static_cast<qint16>(random.bounded(0, 3) == 0 ? 0 : random.bounded(-1, 26)));
            p->SetIsFromUserDomain(random.bounded(2) == 0);
            p->SetIsSponsoredListing(random.bounded(4) == 0);
            p->SetPagesFound(random.bounded(5) != 0);
            p->SetMatchesScanned(static_cast<qint16>(random.bounded(2) ? 20 : 30));
            // A fixed text, so that a link replaced by the pairing stands out.
            p->SetDetailLink(QStringLiteral("old"));
            CopyRow(*p, *previousB.Add());
        }
        auto previousShared = std::make_shared<CReportsResults>();
        // A second set of copies for the tested class. It is made from rows that neither pairing
        // touches.
        for (const auto& p : previousA)
            CopyRow(*p, *previousShared->Add());

        CReports reports;
        ASSERT_TRUE(reports.Init(&m_form));
        // Hands over the matches and previous rows directly, in place of an extraction step.
        reports.SetRunData(matches, previousShared, previousCount);
        ASSERT_TRUE(reports.CreateEngineSummaryReport());

        // Runs on the same matches but on its own previous rows, so the changes made by the tested
        // pairing can't reach it.
        const auto referenceRows =
            ReferenceRows(reports, *matches->Matches(QString(), QString(), false), previousB);

        const CReportsResults& rows = *reports.Results();
        // Checked first, because the loop reads both lists by the same number. Items count from 1.
        ASSERT_EQ(rows.Count(), referenceRows->Count()) << "seed " << seed;
        for (qint32 i = 1; i <= rows.Count(); ++i) {
            const CReportsResult& a = *rows.Item(i);
            const CReportsResult& b = *referenceRows->Item(i);
            const QString left = QStringList{a.Engine(), a.Keyword(), a.Url(), a.LastPosition(0), a.LastPosition(1),
                                             a.Change(0), a.Change(1)}.join(QLatin1Char('|'));
            const QString right = QStringList{b.Engine(), b.Keyword(), b.Url(), b.LastPosition(0), b.LastPosition(1),
                                              b.Change(0), b.Change(1)}.join(QLatin1Char('|'));
            // Whole rows are compared as one text, so a failure shows the neighbouring fields too.
            ASSERT_EQ(left.toStdString(), right.toStdString()) << "seed " << seed << " row " << i;
        }
        // The pairing also has to leave the previous rows in the same state. A wrong tag or user
        // flag may not show in this run's rows, but it would mean that the index visited other
        // rows than the scan.
        for (qint32 i = 1; i <= previousB.Count(); ++i) {
            const CReportsResult& a = *previousShared->Item(i);
            const CReportsResult& b = *previousB.Item(i);
            ASSERT_EQ(a.Tag(), b.Tag()) << "seed " << seed << " previous " << i;
            ASSERT_EQ(a.IsFromUserDomain(), b.IsFromUserDomain()) << "seed " << seed << " previous " << i;
            ASSERT_EQ(a.DetailLink().toStdString(), b.DetailLink().toStdString()) << "seed " << seed << " previous " << i;
            ASSERT_EQ(a.Position(1), b.Position(1)) << "seed " << seed << " previous " << i;
        }
    }
}

} // namespace
