/*
 * Connects the list model to the submission procedures and plays back queued engine choices. The
 * constructor makes the double the model's sink, so the model's events arrive here and go on to
 * owner when a test has set one. The chooser logs each call, then takes the oldest answer.
 */
#include "tests/support/submission_list_view_double.h"

#include "submitter/submission_list.h"

SubmissionListViewDouble::SubmissionListViewDouble()
{
    list.SetSink(this);
    list.SetCheckBoxes(true);
    // Column order matters: column 1 holds the page and column 2 the engine, as Rows() and
    // AddItem() assume.
    list.AddColumn(QStringLiteral("Select URLs to submit:"));
    list.AddColumn(QStringLiteral("Engine:"));
    list.AddColumn(QStringLiteral("Last Submitted:"));
}

QStringList SubmissionListViewDouble::Rows() const
{
    QStringList rows;
    // Rows count from 1. A checked page "p" for engine "e" with data 0 reads "p|e|0|1".
    for (qint32 i = 1; i <= list.Count(); ++i)
        rows << list.Item(i, 1) + QLatin1Char('|') + list.Item(i, 2) + QLatin1Char('|') +
                    QString::number(list.ItemData(i)) + QLatin1Char('|') +
                    (list.Selected(i) ? QStringLiteral("1") : QStringLiteral("0"));
    return rows;
}

bool SubmissionListViewDouble::AddItem(bool selectIfExists, qint32 position, const QString& page,
                                       const QString& engine)
{
    return list.AddItem(selectIfExists, position, {page, engine});
}

void SubmissionListViewDouble::SetRecommendedLook(qint32 index)
{
    list.SetCheckboxVisible(index, false);
    list.SetItemForeColor(index, static_cast<OleColor>(0x80000002u));
    list.SetItemBackColor(index, static_cast<OleColor>(0x80000016u));
}

void SubmissionListViewDouble::GetCompareString(const QStringList& data, QString& compareString)
{
    // value() gives an empty string for a missing column, so a short row is still comparable.
    compareString = SubmissionList::CompareString(data.value(0), data.value(1));
}

void SubmissionListViewDouble::FormatData(qint32 index, qint32 column, QString& data, QString& contentToolTip)
{
    if (owner != nullptr)
        owner->FormatData(index, column, data, contentToolTip);
}

void SubmissionListViewDouble::ItemAdded(qint32 index)
{
    if (owner != nullptr)
        owner->ItemAdded(index);
}

void SubmissionListViewDouble::ItemRemoved()
{
    if (owner != nullptr)
        owner->ItemRemoved();
}

bool ScriptedEngineChooser::ChooseEngines(QString& selection, const QString&, const QString& prompt,
                                          bool submitOneVisible)
{
    // Logged before anything is changed, so the call keeps the selection as the caller passed it
    // in.
    calls.push_back({selection, prompt, submitOneVisible});
    // With no answer queued the chooser acts as if cancelled.
    if (m_answers.empty())
        return false;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    // On cancel the caller's selection stays untouched, and the queued engines are ignored.
    if (answer.finished)
        selection = answer.engines;
    return answer.finished;
}
