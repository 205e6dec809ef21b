/*
 * Stands in for the submission window and the engine chooser so that list procedures run without
 * widgets. Row operations go straight to a real list model, while the window's other duties become
 * plain fields: some a test sets beforehand as answers, others record what the code under test
 * did. List events travel back through owner, which the test points at its SubmissionList.
 */
#pragma once

#include "submitter/iengine_chooser.h"
#include "submitter/isubmission_list_view.h"

#include "tests/support/qstring_printer.h"
#include "ui/controls/multilist_model.h"

#include <QList>
#include <QStringList>
#include <deque>

class SubmissionList;

// The Submitter window's submission list as the procedures see it, over the
// list control's own model (its order, uniqueness and check marks), with the
// window's members as fields a test sets.
class SubmissionListViewDouble : public ISubmissionListView, public MultiListModelSink {
public:
    // Leaves owner null, so events are dropped until a test sets it.
    SubmissionListViewDouble();

    // Holds the address of this object as its sink, so the double must stay in place while the
    // list is in use. Tests may also fill it directly, past the view interface.
    MultiListModel list;
    QString domain;        // the domain box
    QString missionDomain; // m_sMissionDomain
    QString pageBox;
    // Returned by ImportURLs whatever its argument; empty unless a test sets it.
    QString importAnswer;
    bool resubmit = false;
    // Both an answer and a record: the code under test reads it and can switch it through
    // SetNoWarnMultiDomains.
    bool noWarnMultiDomains = false;
    // Holds the last value set, not whether it was ever true: true followed by false reads false.
    bool modified = false;
    bool buttonsEnabled = false;
    bool updatingLabel = false;
    // This and the two counters below only go up, so a test that checks one step compares with the
    // value before it.
    int beeps = 0;
    int guidedRefreshes = 0;
    int domainTabShown = 0;
    // One entry per opening, in order: opened first without and then with log-in gives {false,
    // true}.
    QList<bool> menus; // the log-in item of each pop-up menu opened
    // Keeps duplicates and the order of the calls; the flag passed along with each URL is not
    // recorded.
    QStringList guidedURLs;
    // Engines whose log-in fails. The match is exact and case-sensitive, and an engine not listed
    // logs in successfully.
    QStringList refusedLogIns;

    // The rows as "page|engine|data|checked".
    QStringList Rows() const;

    qint32 Count() const override { return list.Count(); }
    // Passes page and engine to the model as one two-column row and returns the model's own
    // result.
    bool AddItem(bool selectIfExists, qint32 position, const QString& page, const QString& engine) override;
    qint32 NewIndex() const override { return list.NewIndex(); }
    QString Item(qint32 index, qint32 column) const override { return list.Item(index, column); }
    void SetItem(qint32 index, qint32 column, const QString& text) override { list.SetItem(index, column, text); }
    qint32 ItemData(qint32 index) const override { return list.ItemData(index); }
    void SetItemData(qint32 index, qint32 data) override { list.SetItemData(index, data); }
    bool Selected(qint32 index) const override { return list.Selected(index); }
    void SetSelected(qint32 index, bool selected) override { list.SetSelected(index, selected); }
    void SetRecommendedLook(qint32 index) override;
    void RemoveItem(qint32 index) override { list.RemoveItem(index); }
    void Clear() override { list.Clear(); }
    qint32 CurrentIndex() const override { return list.CurrentIndex(); }
    void SetCurrentIndex(qint32 index) override { list.SetCurrentIndex(index); }
    bool EnableRedraw() const override { return list.EnableRedraw(); }
    void SetEnableRedraw(bool redraw) override { list.SetEnableRedraw(redraw); }
    void SelectAll() override { list.SelectAll(); }
    void UnselectAll() override { list.UnselectAll(); }
    void EnableListButtons(bool enabled) override { buttonsEnabled = enabled; }
    void ShowUpdatingLabel(bool shown) override { updatingLabel = shown; }
    QString PageBoxText() const override { return pageBox; }
    void ShowSubmitListMenu(bool logInEnabled) override { menus << logInEnabled; }
    void Beep() override { ++beeps; }
    void ShowDomainTab() override { ++domainTabShown; }
    QString ImportURLs(const QString&) override { return importAnswer; }
    QString DomainText() const override { return domain; }
    QString MissionDomain() const override { return missionDomain; }
    bool ResubmitRecommended() const override { return resubmit; }
    bool NoWarnMultiDomains() const override { return noWarnMultiDomains; }
    void SetNoWarnMultiDomains(bool value) override { noWarnMultiDomains = value; }
    void SetModified(bool value) override { modified = value; }
    void AddGuidedURL(const QString& url, bool) override { guidedURLs << url; }
    void RefreshGuidedURLs() override { ++guidedRefreshes; }
    bool EnsureEngineLogIn(const QString& engine) override { return !refusedLogIns.contains(engine); }

    // ---- the list's events, handed to the window's procedures as the window does ----
    SubmissionList* owner = nullptr;
    // The only event answered without owner: comparing uses a static function of SubmissionList,
    // so the model can compare rows before an owner is set.
    void GetCompareString(const QStringList& data, QString& compareString) override;
    void FormatData(qint32 index, qint32 column, QString& data, QString& contentToolTip) override;
    void ItemAdded(qint32 index) override;
    void ItemRemoved() override;
};

// The engine chooser with the person's answers queued in advance.
class ScriptedEngineChooser : public IEngineChooser {
public:
    // What the chooser was asked, apart from the URL, which is not kept.
    struct Call {
        // The selection on entry, before an answer overwrites it.
        QString preselection;
        QString prompt;
        bool submitOneVisible = false;
    };
    // Finished with these engines; Cancel when finished is false.
    void Queue(const QString& engines, bool finished = true) { m_answers.push_back({engines, finished}); }
    // Uses up one queued answer per call, oldest first, and returns false once none is left.
    bool ChooseEngines(QString& selection, const QString& url, const QString& prompt, bool submitOneVisible) override;

    // Grows with each call, including those that found no answer, so its size tells how often the
    // chooser was opened.
    QList<Call> calls;

private:
    struct Answer {
        QString engines;
        bool finished = true;
    };
    // Answers left here at the end are not reported; a test that needs them all used has to check
    // the number of calls.
    std::deque<Answer> m_answers;
};
