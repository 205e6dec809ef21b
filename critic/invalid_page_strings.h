#pragma once

#include <QString>

// The maintenance test of what servers answer for a page that does not
// exist: for every site found in the stored top-pages lists, a page that
// cannot exist there is requested, and the answers are collected in one file
// for study.
namespace ModAnalyzer {

// Appends to the file badpage, for every line of every top-pages list (the
// "*.dta" files in the folders of RodeZaraziDownloads3/SearchResults), the
// heading "<H1>Attempted: <site></H1>" and the lines of the page the site
// answered for "/hflbothwosa.vxe". The site is the scheme and host of the
// line's first field. An existing file is first offered for Append,
// Overwrite or Cancel. The requests run quiet.
void TestPageStrings(QString& badpage);

// What the page-analysis window does when it loads: when the settings name an
// output file (section "Rirodi", key "TestForInvalidPageStrings"), asks
// whether to test every site of the lists, and on Yes runs the test with the
// hourglass shown. True when the test ran.
bool OfferPageStringTest();

} // namespace ModAnalyzer
