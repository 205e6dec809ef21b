#include "ui/keywords/keyword_select_form.h"
#include "ui/modal_wait.h"

#include "platform/app_identity.h"
#include "platform/prompt.h"
#include "platform/trace_log.h"
#include "ui/caption_fit.h"
#include "ui/twips.h"

#include <QApplication>
#include <QFontMetrics>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>

KeywordSelectForm::KeywordSelectForm(const QString& sKeywordList, int nMissionOption, QWidget* parent)
    : QDialog(parent)
    , m_model(sKeywordList, nMissionOption)
{
    TraceScope trace("frmKeywordSelect", "Function ShowKeywordSelect");
    setObjectName(QStringLiteral("frmKeywordSelect"));
    setWindowTitle(QStringLiteral("Keyword Selection"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_lblHeading = new QLabel(QStringLiteral("Please select your keyword choices from the keywords below:"), this);
    m_lblHeading->setObjectName(QStringLiteral("lblHeading"));
    m_lblHeading->setWordWrap(true);
    const QString heading = KeywordSelectModel::Heading(nMissionOption);
    if (!heading.isEmpty())
        m_lblHeading->setText(heading);
    m_lstKeywords = new QListWidget(this);
    m_lstKeywords->setObjectName(QStringLiteral("lstKeywords"));
    m_lstKeywords->setSelectionMode(QAbstractItemView::MultiSelection);
    m_cmdOK = new QPushButton(QStringLiteral("O&K"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdToggleSelection = new QPushButton(QStringLiteral("De-select All"), this);
    m_cmdToggleSelection->setObjectName(QStringLiteral("cmdToggleSelection"));
    m_cmdToggleSelection->setAutoDefault(false);
    m_chkIncludeQuotes =
        new QCheckBox(QStringLiteral("Surround keyword phrases with quotes for exact match/search"), this);
    m_chkIncludeQuotes->setObjectName(QStringLiteral("chkIncludeQuotes"));

    Twips::Place(m_lblHeading, 240, 120, 4215, 495);
    Twips::Place(m_lstKeywords, 240, 600, 4215, 3765);
    Twips::Place(m_cmdOK, 4575, 720, 1092, 312);
    Twips::Place(m_cmdCancel, 4575, 1125, 1092, 312);
    Twips::Place(m_cmdToggleSelection, 4575, 1665, 1092, 312);
    Twips::Place(m_chkIncludeQuotes, 240, 4680, 5430, 240);

    ShowItems();
    FitToText();
    connect(m_chkIncludeQuotes, &QCheckBox::clicked, this, &KeywordSelectForm::chkIncludeQuotes_Click);
    connect(m_lstKeywords, &QListWidget::itemSelectionChanged, this, &KeywordSelectForm::lstKeywords_Click);
    connect(m_cmdToggleSelection, &QPushButton::clicked, this, &KeywordSelectForm::cmdToggleSelection_Click);
    connect(m_cmdOK, &QPushButton::clicked, this, &KeywordSelectForm::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

KeywordSelectForm::~KeywordSelectForm() = default;

void KeywordSelectForm::FitToText()
{
    // In this platform's fonts the buttons grow to their captions (the three
    // alike, as designed), the heading takes the lines it needs and pushes
    // what stands under it down, and the window grows to hold everything and
    // its own title; the designed size stays the least.
    CaptionFit::GrowAll(this);
    QPushButton* const buttons[] = {m_cmdOK, m_cmdCancel, m_cmdToggleSelection};
    int buttonWidth = 0;
    for (QPushButton* button : buttons)
        buttonWidth = std::max({buttonWidth, button->width(), button->sizeHint().width()});
    for (QPushButton* button : buttons)
        button->resize(buttonWidth, button->height());
    const int headingHeight = std::max(m_lblHeading->height(), m_lblHeading->heightForWidth(m_lblHeading->width()));
    m_lblHeading->resize(m_lblHeading->width(), headingHeight);
    const int more = m_lblHeading->geometry().bottom() + 1 + Twips::TwipsToPixelsY(45) - m_lstKeywords->y();
    if (more > 0) {
        for (QWidget* below : std::initializer_list<QWidget*>{m_lstKeywords, m_cmdOK, m_cmdCancel, m_cmdToggleSelection,
                                                               m_chkIncludeQuotes})
            below->move(below->x(), below->y() + more);
    }
    const QSize designed = Twips::ToPixels(0, 0, 5820, 5025).size();
    const int margin = Twips::TwipsToPixelsX(150);
    int right = 0;
    int bottom = 0;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        right = std::max(right, child->geometry().right() + 1);
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    // The title bar holds the title beside its buttons.
    const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) + 120;
    setFixedSize(std::max({designed.width(), right + margin, title}), std::max(designed.height(), bottom + margin));
}

QString KeywordSelectForm::ShowKeywordSelect(const QString& sKeywordList, int nMissionOption, QWidget* parent)
{
    KeywordSelectForm form(sKeywordList, nMissionOption, parent);
    ModalWait::Exec(form, "KeywordSelectForm::ShowKeywordSelect");
    return form.Result();
}

// The list shows the model's items and selection; the caption of the toggle
// button and the quoting switch follow.
void KeywordSelectForm::ShowItems()
{
    m_showing = true;
    const QStringList& items = m_model.Items();
    const int count = int(items.size());
    if (m_lstKeywords->count() != count) {
        m_lstKeywords->clear();
        m_lstKeywords->addItems(items);
    } else {
        for (int i = 0; i < count; ++i) {
            QListWidgetItem* item = m_lstKeywords->item(i);
            if (item->text() != items.at(i))
                item->setText(items.at(i));
        }
    }
    // The selection in one step, each run of selected rows one range: item by
    // item, every step would weigh all the ranges before it.
    QItemSelection selection;
    QAbstractItemModel* model = m_lstKeywords->model();
    for (int i = 0; i < count;) {
        if (!m_model.IsSelected(i)) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < count && m_model.IsSelected(last + 1))
            ++last;
        selection.select(model->index(i, 0), model->index(last, 0));
        i = last + 1;
    }
    m_lstKeywords->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_chkIncludeQuotes->setChecked(m_model.IncludeQuotes());
    m_cmdToggleSelection->setText(m_model.ToggleCaption());
    m_showing = false;
}

void KeywordSelectForm::chkIncludeQuotes_Click()
{
    TraceScope trace("frmKeywordSelect", "Sub chkIncludeQuotes_Click");
    m_model.SetIncludeQuotes(m_chkIncludeQuotes->isChecked());
    ShowItems();
}

void KeywordSelectForm::lstKeywords_Click()
{
    if (m_showing)
        return;
    TraceScope trace("frmKeywordSelect", "Sub lstKeywords_Click");
    // The list's selection read once, range by range.
    QList<bool> selected(m_lstKeywords->count(), false);
    for (const QItemSelectionRange& range : m_lstKeywords->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            selected[row] = true;
    }
    for (int i = 0; i < int(selected.size()); ++i)
        m_model.SetSelected(i, selected.at(i));
    m_cmdToggleSelection->setText(m_model.ToggleCaption());
}

void KeywordSelectForm::cmdToggleSelection_Click()
{
    TraceScope trace("frmKeywordSelect", "Sub cmdToggleSelection_Click");
    m_model.ToggleSelection();
    ShowItems();
}

void KeywordSelectForm::cmdOK_Click()
{
    TraceScope trace("frmKeywordSelect", "Sub cmdOK_Click");
    QString result;
    QString message;
    if (!m_model.Accept(&result, &message)) {
        Prompt::Message(message, PromptButtons::Ok, PromptIcon::None, AppIdentity::Instance().DisplayName());
        return;
    }
    m_result = result;
    accept();
}

#include "moc_keyword_select_form.cpp"
